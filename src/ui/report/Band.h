#pragma once
// A band of a report layout: the page header, the detail band printed once
// per record, or the page footer. Items are placed in thousandths of an inch
// from the band's top left corner, e.g.
//   detail.field(at(52, 52), record, BLO::DATE, Picture::longDate());
//   detail.line({1600, 0}, {1600, 250});

#include "ui/report/Control.h"

#include "storage/Layout.h"

#include <deque>
#include <vector>

namespace kelvora::storage {
class Record;
}

namespace kelvora::ui::report {

// A field of a record buffer as a value: text as text, numbers as numbers,
// dates and times as their numbers. Read when the band prints.
Value fieldValue(const storage::Record& record, storage::Field field);

class Band final {
public:
    // `area`: where the band sits on the page (header and footer); a detail
    // band uses only the size.
    Band(QRect area, ReportFont font);

    QRect area() const { return m_area; }
    int height() const { return m_area.height(); }
    // For a band whose height is known only once its items are placed.
    void setHeight(int height) { m_area.setHeight(height); }
    int width() const { return m_area.width(); }
    const std::deque<Control>& controls() const { return m_controls; }
    bool hasAreas() const { return m_hasAreas; }
    // Where the band's sections start, top to bottom.
    const std::vector<int>& sectionTops() const { return m_sections; }

    Control& text(QRect rect, const QString& text);
    Control& value(QRect rect, Value value, Picture picture = Picture::text());
    Control& field(QRect rect, const storage::Record& record, storage::Field field,
                   Picture picture = Picture::text());
    // Word-wrapped text in a rectangle. Text that needs more lines than fit
    // makes the area, and the band below it, grow rather than vanish.
    Control& area(QRect rect, Value value);
    // Text the report sets at run time (ReportWriter::setText), such as a
    // date stamp; `designText` prints until then.
    Control& stamp(QRect rect, const QString& name, const QString& designText);
    Control& pageNumber(QRect rect, Picture picture = Picture::number(3));
    Control& total(QRect rect, TotalId total, Picture picture);
    Control& box(QRect rect);
    Control& line(QPoint from, QPoint to);
    // A box, ticked when `ticked` says so, with its label beside it.
    Control& check(QRect rect, const QString& label, std::function<bool()> ticked);
    Control& picture(QRect rect, const QImage& image);
    // A chart filling `rect`, made when the band prints (its rectangle is
    // set then).
    Control& chart(QRect rect, std::function<ChartItem()> chart);
    // Starts a section at y: a band cut across pages is cut between its
    // sections wherever a whole section fits the page, so that a heading
    // never ends a page without what it heads. Sections run from one start
    // to the next; call in order from the top.
    void startSection(int y);

private:
    Control& add(Control::Kind kind, QRect rect);

    QRect m_area;
    ReportFont m_font;
    bool m_hasAreas = false;
    std::vector<int> m_sections;
    std::deque<Control> m_controls; // references stay valid as controls are added
};

} // namespace kelvora::ui::report
