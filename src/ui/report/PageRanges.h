#pragma once
// The page choice of "Pages to Print": page numbers and ranges apart by
// commas, such as "1-3,5"; "-3" runs from the first page, "7-" to the last.

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

namespace kelvora::ui::report {

// The pages named, ascending and without repeats; nothing when the text is
// not such a list, names no page, or names a page outside 1..pageCount.
std::optional<QList<int>> parsePageRanges(QStringView text, int pageCount);
// The shortest text that reads back as these pages ("1-3,5").
QString pageRangesText(const QList<int>& pages);

} // namespace kelvora::ui::report
