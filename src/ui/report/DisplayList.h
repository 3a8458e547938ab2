#pragma once
// What a report run produces: pages of items placed in thousandths of an inch
// from the paper's top left corner. One painter routine (PagePainter) draws
// it on the preview, the printer, a PDF or PNG images; tests read it.

#include "ui/report/DisplayItems.h"
#include "ui/report/PageList.h"

#include <QSize>
#include <QString>
#include <QStringList>

namespace kelvora::ui::report {

struct DisplayList {
    QString title;
    QSize pageSize;
    PageList pages; // finished pages packed, so that long reports stay small

    int pageCount() const { return int(pages.size()); }
    // The texts of a page (0-based), in the order they were placed.
    QStringList texts(int page) const;
    // The first text item of a page that reads `text`, or nullptr; good
    // for as long as a reference to the page is (see PageList).
    const TextItem* findText(int page, const QString& text) const;
};

// Moves an item by (dx, dy).
void translate(Item& item, int dx, int dy);
// Top and bottom (exclusive) of an item.
int itemTop(const Item& item);
int itemBottom(const Item& item);

} // namespace kelvora::ui::report
