#pragma once
// The blood-pressure and glucose readings of one person, or of everyone, as
// one CSV file: UTF-8, RFC 4180, a header row, ISO dates and 24-hour times,
// the person's name in a column, glucose in mg/dL and, when asked, in mmol/L
// beside it. Such a file imports back unchanged.

#include <QString>

#include <optional>

namespace kelvora::storage {
class TableSet;
}

namespace kelvora::exchange {

struct ExportOptions {
    std::optional<QString> person; // nothing: everyone's readings
    bool mmolColumn = false;
};

struct ExportOutcome {
    bool written = false;
    int readings = 0;
    QString error; // why the file was not written
};

// The file is written whole or not at all (a new file renamed over the name).
ExportOutcome exportReadings(storage::TableSet& tables, const ExportOptions& options,
                             const QString& fileName);

} // namespace kelvora::exchange
