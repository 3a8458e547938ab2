#pragma once
// A report layout: the paper, the page header and footer, the detail area
// that detail bands fill from the top, the detail band, and the running
// totals the footer shows. Everything is in thousandths of an inch from the
// paper's top left corner (bands) or the band's top left corner (items).
//
//   ReportLayout layout(QStringLiteral("Bloodpre Report"));
//   layout.setDetailArea({250, 850, 8000, 9646});
//   Band& header = layout.pageHeader({250, 250, 8000, 604});
//   Band& detail = layout.detail({7990, 250});
//   TotalId systolic = layout.addTotal(TotalKind::Average, fieldValue(rec, BLO::SYSTOLIC));
//   layout.pageFooter({250, 8500, 8000, 1781}).total(at(2490, 323), systolic,
//                                                   Picture::number(6, 2));

#include "ui/report/Band.h"
#include "ui/report/RunningTotal.h"

#include <QSize>
#include <QString>

#include <memory>
#include <vector>

namespace kelvora::ui::report {

struct TotalDef {
    TotalKind kind;
    Value value;
};

class ReportLayout final {
public:
    static constexpr QSize Letter{8500, 11000};

    explicit ReportLayout(const QString& title = {});

    QString title() const { return m_title; }
    QSize pageSize() const { return m_pageSize; }
    void setPageSize(QSize size) { m_pageSize = size; }
    // The font of the items added after this (10-point regular at first).
    void setFont(const ReportFont& font) { m_font = font; }

    // Where detail bands print; by default the paper less half an inch all
    // round. Detail bands never print over the page footer even where the
    // area reaches into it.
    void setDetailArea(QRect area) { m_detailArea = area; }
    QRect detailArea() const { return m_detailArea; }
    // The detail area as the page fills it: cut short at the footer's top.
    QRect bodyArea() const;

    // Each detail band starts a page of its own (a person's profile); the
    // first page's first band aside, the page before it ends there.
    void setDetailStartsPage(bool on) { m_detailStartsPage = on; }
    bool detailStartsPage() const { return m_detailStartsPage; }

    Band& pageHeader(QRect area);
    Band& pageFooter(QRect area);
    Band& detail(QSize size);
    // A page of its own before the first detail band, with neither page
    // header nor footer (a log's chart and figures); printed only when
    // some detail band is.
    Band& firstPage(QRect area);
    const Band* firstPageBand() const { return m_firstPage.get(); }
    const Band* header() const { return m_header.get(); }
    const Band* footer() const { return m_footer.get(); }
    const Band* detailBand() const { return m_detail.get(); }

    TotalId addTotal(TotalKind kind, Value value = {});
    const std::vector<TotalDef>& totals() const { return m_totals; }

private:
    QString m_title;
    QSize m_pageSize = Letter;
    QRect m_detailArea;
    ReportFont m_font;
    bool m_detailStartsPage = false;
    std::unique_ptr<Band> m_header;
    std::unique_ptr<Band> m_footer;
    std::unique_ptr<Band> m_detail;
    std::unique_ptr<Band> m_firstPage;
    std::vector<TotalDef> m_totals;
};

} // namespace kelvora::ui::report
