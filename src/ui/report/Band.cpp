/*
 * Bands collect the controls of one report band. Every builder goes through add, which appends a
 * Control with its kind, rectangle and the band's font, and then fills in only what its source
 * needs: fixed text, a computed value, a run-time name, the page number or a total. fieldValue
 * makes the deferred value for a record field, so a detail band set up once reads whatever the
 * record buffer holds each time it prints. The controls live in a deque so that the references the
 * builders return stay usable while more are added.
 */
#include "ui/report/Band.h"

#include "storage/Record.h"

namespace kelvora::ui::report {

Value fieldValue(const storage::Record& record, storage::Field field) {
    // The lambdas keep a pointer to the record, not a copy, so the record must outlive the band;
    // each call reads the buffer as it is at that moment.
    const storage::Record* r = &record;
    switch (field.def().type) {
    case storage::FieldType::Text:
    case storage::FieldType::CString:
        return [r, field] { return QVariant(r->text(field)); };
    case storage::FieldType::Short:
    case storage::FieldType::Real:
    case storage::FieldType::Decimal:
        return [r, field] { return QVariant(r->number(field)); };
    case storage::FieldType::Date:
        return [r, field] { return QVariant(r->date(field)); };
    case storage::FieldType::Time:
        return [r, field] { return QVariant(r->time(field)); };
    }
    // A field type not listed above gives a value that is always an empty QVariant.
    return [] { return QVariant(); };
}

Band::Band(QRect area, ReportFont font)
    : m_area(area)
    , m_font(font) {}

Control& Band::add(Control::Kind kind, QRect rect) {
    Control& c = m_controls.emplace_back();
    c.kind = kind;
    c.rect = rect;
    c.font = m_font;
    return c;
}

Control& Band::text(QRect rect, const QString& text) {
    Control& c = add(Control::Kind::Text, rect);
    c.text = text;
    return c;
}

Control& Band::value(QRect rect, Value value, Picture picture) {
    Control& c = add(Control::Kind::Text, rect);
    c.source = Control::Source::Computed;
    c.value = std::move(value);
    c.picture = picture;
    return c;
}

Control& Band::field(QRect rect, const storage::Record& record, storage::Field field,
                     Picture picture) {
    // A field is a computed value like any other, just with the reader from fieldValue.
    return value(rect, fieldValue(record, field), picture);
}

Control& Band::area(QRect rect, Value value) {
    Control& c = add(Control::Kind::Area, rect);
    c.source = Control::Source::Computed;
    c.value = std::move(value);
    // The flag lets the renderer skip the whole wrapping pass for bands without areas.
    m_hasAreas = true;
    return c;
}

Control& Band::stamp(QRect rect, const QString& name, const QString& designText) {
    Control& c = add(Control::Kind::Text, rect);
    c.source = Control::Source::Named;
    c.name = name;
    c.text = designText;
    return c;
}

Control& Band::pageNumber(QRect rect, Picture picture) {
    Control& c = add(Control::Kind::Text, rect);
    c.source = Control::Source::PageNumber;
    c.picture = picture;
    return c;
}

Control& Band::total(QRect rect, TotalId total, Picture picture) {
    Control& c = add(Control::Kind::Text, rect);
    c.source = Control::Source::Total;
    c.total = total;
    c.picture = picture;
    return c;
}

Control& Band::box(QRect rect) {
    return add(Control::Kind::Box, rect);
}

Control& Band::line(QPoint from, QPoint to) {
    // A line keeps its start as the corner of an empty rectangle and its end in lineTo; the
    // renderer shifts both ends separately.
    Control& c = add(Control::Kind::Line, QRect(from, QSize(0, 0)));
    c.lineTo = to;
    return c;
}

Control& Band::check(QRect rect, const QString& label, std::function<bool()> ticked) {
    Control& c = add(Control::Kind::Check, rect);
    c.text = label;
    c.ticked = std::move(ticked);
    return c;
}

Control& Band::picture(QRect rect, const QImage& image) {
    Control& c = add(Control::Kind::Picture, rect);
    c.image = image;
    return c;
}

Control& Band::chart(QRect rect, std::function<ChartItem()> chart) {
    Control& c = add(Control::Kind::Chart, rect);
    c.chart = std::move(chart);
    return c;
}

// Starts are appended as given, never sorted, so the caller's order is the order the renderer
// sees.
void Band::startSection(int y) {
    m_sections.push_back(y);
}

} // namespace kelvora::ui::report
