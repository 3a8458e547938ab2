#pragma once
// The report engine: fills pages from a layout. Each page gets the page
// header when it starts and the page footer when it ends; detail bands go
// down the detail area and move to the next page when they do not fit the
// rest of it. A detail band taller than a whole page is cut between its
// sections where it has them, else between items, never through a line of
// text.
//
//   ReportWriter writer(layout);
//   writer.setText(QStringLiteral("dateStamp"), longDateText(QDate::currentDate()));
//   writer.printDetail(); // once per record, with the record in its buffer
//   DisplayList pages = writer.close();

#include "ui/report/BandRenderer.h"
#include "ui/report/DisplayList.h"
#include "ui/report/ReportLayout.h"

#include <QHash>

namespace kelvora::ui::report {

class ReportWriter final {
public:
    explicit ReportWriter(const ReportLayout& layout);

    // The text of a stamp control from now on.
    void setText(const QString& name, const QString& text);
    void printDetail();

    int pageCount() const { return m_doc.pageCount(); }
    qint64 detailCount() const { return m_details; }
    // Ends the last page; the writer is spent afterwards.
    DisplayList close();

private:
    void startPage();
    void endPage();
    void place(std::vector<Item>& items, int dy);
    RenderState state() const;

    const ReportLayout& m_layout;
    DisplayList m_doc;
    std::vector<RunningTotal> m_totals;
    QHash<QString, QString> m_texts;
    QRect m_body;
    int m_y = 0; // the next free line of the current page's detail area
    bool m_pageOpen = false;
    qint64 m_details = 0;
    std::vector<Item> m_band; // reused for every detail band
    std::vector<int> m_sectionTops;
};

} // namespace kelvora::ui::report
