#include "TabRows.h"

#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace kelvora::ui {

namespace {

// A bar that tells how wide each caption's tab would be.
class Probe final : public QTabBar {
public:
    using QTabBar::tabSizeHint;
};

// A bar that can fold to nothing: hidden, it still counts in the sheet's
// least size otherwise.
class FoldingBar final : public QTabBar {
public:
    using QTabBar::QTabBar;
    void fold() {
        m_folded = true;
        hide();
        updateGeometry();
    }
    QSize sizeHint() const override { return m_folded ? QSize(0, 0) : QTabBar::sizeHint(); }
    QSize minimumSizeHint() const override {
        return m_folded ? QSize(0, 0) : QTabBar::minimumSizeHint();
    }

private:
    bool m_folded = false;
};

} // namespace

Sheet::Sheet(QWidget* parent)
    : QTabWidget(parent) {
    setTabBar(new FoldingBar(this));
}

void Sheet::foldBar() {
    static_cast<FoldingBar*>(tabBar())->fold();
}

TabRows* TabRows::split(Sheet* sheet, int width, QWidget* parent) {
    Probe bar;
    bar.setFont(sheet->font());
    bar.setElideMode(Qt::ElideNone);
    const int count = sheet->count();
    for (int i = 0; i < count; ++i)
        bar.addTab(sheet->tabText(i));
    auto rowWidth = [&bar](int from, int to) {
        int w = 0;
        for (int i = from; i < to; ++i)
            w += bar.tabSizeHint(i).width();
        return w;
    };
    if (count < 2 || rowWidth(0, count) <= width)
        return nullptr;
    // The fewest rows of equal counts (the last may be shorter) that fit.
    for (int rows = 2; rows <= count; ++rows) {
        const int perRow = (count + rows - 1) / rows;
        QList<int> starts;
        bool fits = true;
        for (int from = 0; from < count; from += perRow) {
            starts << from;
            fits = fits && rowWidth(from, std::min(count, from + perRow)) <= width;
        }
        if (fits || perRow == 1)
            return new TabRows(sheet, starts, parent);
    }
    return nullptr;
}

TabRows::TabRows(Sheet* sheet, const QList<int>& starts, QWidget* parent)
    : QWidget(parent)
    , m_sheet(sheet)
    , m_starts(starts) {
    setObjectName(QStringLiteral("tabRowsWidget"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (qsizetype r = 0; r < starts.size(); ++r) {
        const int end = r + 1 < starts.size() ? starts[r + 1] : sheet->count();
        auto* row = new QTabBar(this);
        row->setObjectName(QStringLiteral("tabRow%1TabBar").arg(r + 1));
        row->setAccessibleName(QStringLiteral("Pages"));
        row->setUsesScrollButtons(false);
        row->setElideMode(Qt::ElideNone);
        row->setExpanding(false);
        row->setDrawBase(false);
        // Ctrl+Tab and the controls' own tab order move between pages; the
        // captions are for the mouse.
        row->setFocusPolicy(Qt::NoFocus);
        for (int i = starts[r]; i < end; ++i)
            row->addTab(sheet->tabText(i));
        // A row whose pages are not shown selects an invisible tab of its
        // own, so that only one caption in all the rows looks selected.
        const int none = row->addTab(QString());
        row->setTabVisible(none, false);
        // A screen reader still finds it, selected while it stands in.
        row->setAccessibleTabName(none, QStringLiteral("Page shown on another row"));
        layout->addWidget(row);
        m_rows << row;
        const int first = starts[r];
        connect(row, &QTabBar::currentChanged, this, [this, first, none](int index) {
            if (m_following)
                return;
            if (index >= 0 && index != none)
                m_sheet->setCurrentIndex(first + index);
            else
                follow(m_sheet->currentIndex()); // the shown page's caption stays selected
        });
    }
    sheet->foldBar();
    connect(sheet, &QTabWidget::currentChanged, this, &TabRows::follow);
    follow(sheet->currentIndex());
}

void TabRows::follow(int page) {
    m_following = true;
    for (qsizetype r = 0; r < m_rows.size(); ++r) {
        QTabBar* row = m_rows[r];
        const int hidden = row->count() - 1;
        const int index = page - m_starts[r];
        row->setCurrentIndex(index >= 0 && index < hidden ? index : hidden);
    }
    m_following = false;
}

} // namespace kelvora::ui
