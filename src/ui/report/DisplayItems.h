#pragma once
// The items a report page is made of, placed in thousandths of an inch from
// the paper's top left corner.

#include "ui/report/ReportFont.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>

#include <variant>
#include <vector>

namespace kelvora::ui::report {

// One line of text in its rectangle, never wrapped again when drawn.
struct TextItem {
    QRect rect;
    QString text;
    ReportFont font;
    Qt::Alignment alignment = Qt::AlignLeft;

    friend bool operator==(const TextItem&, const TextItem&) = default;
};

// A box; a box cut by a page break loses the edge at the cut.
struct BoxItem {
    enum Edge { Left = 1, Top = 2, Right = 4, Bottom = 8, All = 15 };
    QRect rect;
    int edges = All;
    int penWidth = 8;

    friend bool operator==(const BoxItem&, const BoxItem&) = default;
};

struct LineItem {
    QPoint from;
    QPoint to;
    int penWidth = 8;

    friend bool operator==(const LineItem&, const LineItem&) = default;
};

struct CheckItem {
    QRect rect;
    bool checked = false;

    friend bool operator==(const CheckItem&, const CheckItem&) = default;
};

struct PictureItem {
    QRect rect;
    QImage image;

    friend bool operator==(const PictureItem&, const PictureItem&) = default;
};

using Item = std::variant<TextItem, BoxItem, LineItem, CheckItem, PictureItem>;

struct Page {
    std::vector<Item> items;

    friend bool operator==(const Page&, const Page&) = default;
};

} // namespace kelvora::ui::report
