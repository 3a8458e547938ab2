#pragma once
// What the two readings logs share: the page header's title and person, the
// column box, the person filter, the footer's disclaimer box and its date,
// time and page line, and the run options.

#include "ui/report/Band.h"
#include "ui/report/BoundVariables.h"
#include "ui/report/ReportRunOptions.h"

#include <initializer_list>

namespace kelvora::readings {

// `personname` cut as a reading's person link holds it: the first bytes of
// the name that fit the link's width, never part of a character.
QString personLink(const QString& personName, storage::Field link);

// Keeps the readings whose person link equals `personname` cut the same way,
// read afresh for every record.
ui::report::Filter personFilter(storage::Field link);

// The title and the person, 10-point bold, as every page shows them.
void addTitle(ui::report::Band& header, const QString& title);

// The box of column titles, divided by rules at `rules`.
struct Column {
    int x;
    const char* title;
};
void addColumnBox(ui::report::Band& header, QRect box, std::initializer_list<int> rules,
                  std::initializer_list<Column> columns);

// The disclaimer word-wrapped in its box, and the run's date and time
// stamps with the page number along the foot of the footer.
void addDisclaimer(ui::report::Band& footer, QRect box);
void addStampLine(ui::report::Band& footer);

// The run of a log: `key` in order, read over the readings of `personname`
// alone by their key `byPerson` (whose first component is `link`).
ui::report::ReportRunOptions logOptions(const QString& procedure, const QString& caption,
                                        storage::Key key, storage::Field date, storage::Field link,
                                        storage::Key byPerson);

} // namespace kelvora::readings
