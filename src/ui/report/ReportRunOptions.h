#pragma once
// What a report procedure tells the run: its name for the error manager,
// the progress window's caption, the walk (key order, filter, range,
// progress field) and how the pages are shown.

#include "ui/report/BoundVariables.h"
#include "ui/report/Clock.h"

#include "storage/Layout.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace kelvora::ui::report {

class ReportWriter;

struct ReportRunOptions {
    QString procedure;                               // "bpaverages"
    QString caption = QStringLiteral("Progress..."); // of the progress window
    QString cancelTip;                               // Cancel's status text and tooltip, if any
    storage::Key key{};                              // the table walked and its order
    std::optional<storage::Field> progressField;     // drives the bar along the key
    Filter filter;                                   // none: every record prints
    int rangeComponents = 0; // leading key components held at the buffer's values
    // Reads only the records whose first component of `narrowKey` equals
    // what `narrowValue` gives when the run starts (normalized as that key
    // compares it), by an access path over that value's rows in the walk's
    // order; the filter still decides about each of them. No key: every
    // record is read.
    std::optional<storage::Key> narrowKey;
    std::function<QVariant(const BoundVariables&)> narrowValue;
    bool busyPointer = false;
    bool previewMaximized = false;
    // Straight to the printer without the preview; no report of the program
    // sets it.
    bool skipPreview = false;
    // After the report opens: set stamps and other run-time texts.
    std::function<void(ReportWriter&)> onOpen;
    // For each record that passed the filter; prints the detail band unless
    // the report says otherwise.
    std::function<void(ReportWriter&)> onRecord;
    // The clock that times the ticks; the system clock unless a test gives one.
    std::shared_ptr<const Clock> clock;
};

} // namespace kelvora::ui::report
