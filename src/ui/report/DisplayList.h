#pragma once
// What a report run produces: pages of items placed in thousandths of an inch
// from the paper's top left corner. One painter routine (PagePainter) draws
// it on the preview, the printer, a PDF or PNG images; tests read it.

#include "ui/report/ReportFont.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <variant>
#include <vector>

namespace kelvora::ui::report {

// One line of text in its rectangle, never wrapped again when drawn.
struct TextItem {
    QRect rect;
    QString text;
    ReportFont font;
    Qt::Alignment alignment = Qt::AlignLeft;
};

// A box; a box cut by a page break loses the edge at the cut.
struct BoxItem {
    enum Edge { Left = 1, Top = 2, Right = 4, Bottom = 8, All = 15 };
    QRect rect;
    int edges = All;
    int penWidth = 8;
};

struct LineItem {
    QPoint from;
    QPoint to;
    int penWidth = 8;
};

struct CheckItem {
    QRect rect;
    bool checked = false;
};

struct PictureItem {
    QRect rect;
    QImage image;
};

using Item = std::variant<TextItem, BoxItem, LineItem, CheckItem, PictureItem>;

struct Page {
    std::vector<Item> items;
};

struct DisplayList {
    QString title;
    QSize pageSize;
    std::vector<Page> pages;

    int pageCount() const { return int(pages.size()); }
    // The texts of a page (0-based), in the order they were placed.
    QStringList texts(int page) const;
    // The first text item of a page that reads `text`, or nullptr.
    const TextItem* findText(int page, const QString& text) const;
};

// Moves an item by (dx, dy).
void translate(Item& item, int dx, int dy);
// Top and bottom (exclusive) of an item.
int itemTop(const Item& item);
int itemBottom(const Item& item);

} // namespace kelvora::ui::report
