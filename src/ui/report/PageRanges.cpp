/*
 * Reads and writes page choices. parsePageRanges splits the text at commas and reads each part as
 * one page, or as a range with either end open. It gathers the pages in a std::set, so the order
 * of the parts and any overlaps do not matter. pageRangesText turns a list back into text by
 * joining runs of consecutive numbers.
 */
#include "ui/report/PageRanges.h"

#include <set>

namespace kelvora::ui::report {
namespace {

// A page number of the list, or 0 when the text is no number in 1..count.
int pageNumber(QStringView text, int count) {
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok && n >= 1 && n <= count ? n : 0;
}

} // namespace

std::optional<QList<int>> parsePageRanges(QStringView text, int pageCount) {
    std::set<int> pages;
    for (QStringView part : text.split(QLatin1Char(','))) {
        part = part.trimmed();
        // An empty part, as in "1,,3" or after a trailing comma, refuses the whole text.
        if (part.isEmpty())
            return std::nullopt;
        const qsizetype dash = part.indexOf(QLatin1Char('-'));
        int first = 0;
        int last = 0;
        if (dash < 0) {
            first = last = pageNumber(part, pageCount);
        } else {
            const QStringView from = part.left(dash).trimmed();
            const QStringView to = part.mid(dash + 1).trimmed();
            // A lone "-" names no page and is refused.
            if (from.isEmpty() && to.isEmpty())
                return std::nullopt;
            // "-3" gives 1..3 and "7-" gives 7..pageCount, while "5-2" fails the first > last
            // check below.
            first = from.isEmpty() ? 1 : pageNumber(from, pageCount);
            last = to.isEmpty() ? pageCount : pageNumber(to, pageCount);
        }
        if (first == 0 || last == 0 || first > last)
            return std::nullopt;
        for (int p = first; p <= last; ++p)
            pages.insert(p);
    }
    if (pages.empty())
        return std::nullopt;
    return QList<int>(pages.begin(), pages.end());
}

QString pageRangesText(const QList<int>& pages) {
    QStringList parts;
    for (qsizetype i = 0; i < pages.size();) {
        qsizetype j = i;
        // Extends the run while the next number is one higher: 1,2,3,5 gives the runs 1-3 and 5.
        while (j + 1 < pages.size() && pages[j + 1] == pages[j] + 1)
            ++j;
        parts.append(j == i ? QString::number(pages[i])
                            : QString::number(pages[i]) + QLatin1Char('-') +
                                  QString::number(pages[j]));
        i = j + 1;
    }
    return parts.join(QLatin1Char(','));
}

} // namespace kelvora::ui::report
