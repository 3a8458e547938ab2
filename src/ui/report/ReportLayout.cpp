/*
 * Holds a report's bands and totals. Each band call replaces any earlier band of its kind and
 * gives the new band the font current at that moment. bodyArea trims the detail area where the
 * footer starts inside it.
 */
#include "ui/report/ReportLayout.h"

namespace kelvora::ui::report {

ReportLayout::ReportLayout(const QString& title)
    : m_title(title)
    , m_detailArea(500, 500, Letter.width() - 1000, Letter.height() - 1000) {}

QRect ReportLayout::bodyArea() const {
    QRect body = m_detailArea;
    if (!m_footer)
        return body;
    const int footerTop = m_footer->area().top();
    // Only a footer top strictly inside the area cuts it. With area top 850 and height 9646, a
    // footer at 8500 leaves a height of 7650.
    if (footerTop > body.top() && footerTop < body.top() + body.height())
        body.setHeight(footerTop - body.top());
    return body;
}

Band& ReportLayout::pageHeader(QRect area) {
    m_header = std::make_unique<Band>(area, m_font);
    return *m_header;
}

Band& ReportLayout::pageFooter(QRect area) {
    m_footer = std::make_unique<Band>(area, m_font);
    return *m_footer;
}

Band& ReportLayout::detail(QSize size) {
    m_detail = std::make_unique<Band>(QRect(QPoint(0, 0), size), m_font);
    return *m_detail;
}

Band& ReportLayout::firstPage(QRect area) {
    m_firstPage = std::make_unique<Band>(area, m_font);
    return *m_firstPage;
}

TotalId ReportLayout::addTotal(TotalKind kind, Value value) {
    m_totals.push_back({kind, std::move(value)});
    // Ids are indices in the order totals were added, starting at 0.
    return TotalId{int(m_totals.size()) - 1};
}

} // namespace kelvora::ui::report
