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

// A chart over time: panels one above the other sharing the date axis,
// each with value bands and rules drawn behind its series. Values are whole
// numbers in tenths when the panel shows one decimal (`decimals`); times
// are minutes from day 0 (day number * 1440 + minutes since midnight). The
// painter chooses the ticks, so the window and the paper read alike.
struct ChartBand {
    int low = 0;  // included
    int high = 0; // excluded
    QString label = {};
    int grey = 255; // fill, 0 black to 255 white

    friend bool operator==(const ChartBand&, const ChartBand&) = default;
};

struct ChartRule {
    int value = 0;
    QString label = {};

    friend bool operator==(const ChartRule&, const ChartRule&) = default;
};

struct ChartSeries {
    enum Marker { Dot, Square, Triangle };
    QString label = {};
    int marker = Dot;
    bool dashed = false;
    std::vector<QPoint> points = {}; // (minutes, value), in time order

    friend bool operator==(const ChartSeries&, const ChartSeries&) = default;
};

struct ChartPanel {
    QString title = {}; // over the panel's left edge: what and in which unit
    int weight = 1;     // its share of the chart's height
    int decimals = 0;
    int low = 0; // the values always shown, whatever the readings
    int high = 0;
    std::vector<ChartBand> bands = {};
    std::vector<ChartRule> rules = {};
    std::vector<ChartSeries> series = {};

    friend bool operator==(const ChartPanel&, const ChartPanel&) = default;
};

struct ChartItem {
    static constexpr int MinutesPerDay = 1440;
    QRect rect;
    int firstDay = 0; // the period shown, both days included
    int lastDay = 0;
    std::vector<ChartPanel> panels = {};
    QString emptyText = {}; // in the middle when no series has a point

    friend bool operator==(const ChartItem&, const ChartItem&) = default;
};

using Item = std::variant<TextItem, BoxItem, LineItem, CheckItem, PictureItem, ChartItem>;

struct Page {
    std::vector<Item> items;

    friend bool operator==(const Page&, const Page&) = default;
};

} // namespace kelvora::ui::report
