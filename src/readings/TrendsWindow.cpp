/*
 * Shows a person's blood-pressure or glucose readings over a chosen period, as a chart above a
 * two-column table of statistics. The constructor builds the choices, opens both readings tables
 * for the window's life and draws once. Every change of kind, period, dates, person or activation
 * ends in refresh(). refresh() first calls load(), which reads a kind's readings only the first
 * time that kind is shown after reload() clears the flags. It then cuts the cached readings to
 * period() and rebuilds the chart and the table from the current reading settings.
 */
#include "readings/TrendsWindow.h"

#include "readings/ReadingCharts.h"
#include "readings/ReadingSource.h"

#include "platform/Help.h"
#include "storage/Codec.h"
#include "ui/AppState.h"
#include "ui/DialogUnits.h"
#include "ui/KeyboardNavigation.h"
#include "ui/Now.h"
#include "ui/Procedure.h"
#include "ui/StatusTexts.h"
#include "ui/WindowContext.h"
#include "ui/report/ChartView.h"

#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kelvora::readings {
namespace {

using storage::TableId;

const QString HelpTopic = QStringLiteral("trends");

QLabel* prompt(const QString& text, QWidget* buddy, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

QString dateFormat() {
    QString format = QLocale().dateFormat(QLocale::ShortFormat);
    if (!format.contains(QStringLiteral("yyyy")))
        format.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
    return format;
}

QDateEdit* dateEntry(const QString& name, const char* objectName, QWidget* parent) {
    auto* edit = new QDateEdit(parent);
    edit->setObjectName(QLatin1String(objectName));
    edit->setAccessibleName(name);
    edit->setDisplayFormat(dateFormat());
    edit->setCalendarPopup(true);
    edit->setDate(ui::now().date());
    return edit;
}

// A span over the whole cached vector; it is valid only until that vector is next assigned by
// load().
template <class Reading> std::span<const Reading> all(const std::vector<Reading>& v) {
    return {v.data(), v.size()};
}

} // namespace

TrendsWindow::TrendsWindow(ui::WindowContext& context, TrendKind kind, const QString& person)
    : m_context(context)
    , m_procedure(context.errorStatus(), QStringLiteral("trends"))
    , m_kind(kind) {
    setObjectName(QStringLiteral("trendsWindow"));
    setFont(ui::dialogFont());

    m_kindBox = new QComboBox(this);
    m_kindBox->setObjectName(QStringLiteral("readingsComboBox"));
    m_kindBox->setAccessibleName(QStringLiteral("Readings:"));
    m_kindBox->addItems({QStringLiteral("Blood pressure"), QStringLiteral("Blood glucose")});
    // The list's items are in TrendKind order, so the enum's value is the index.
    m_kindBox->setCurrentIndex(int(kind));
    ui::setStatusText(m_kindBox, QStringLiteral("Which readings the chart shows"));

    m_periodBox = new QComboBox(this);
    m_periodBox->setObjectName(QStringLiteral("periodComboBox"));
    m_periodBox->setAccessibleName(QStringLiteral("Period:"));
    m_periodBox->addItems({QStringLiteral("Last 14 days"), QStringLiteral("Last 30 days"),
                           QStringLiteral("Last 90 days"), QStringLiteral("Last year"),
                           QStringLiteral("All readings"), QStringLiteral("From and to dates")});
    // Set before the signals are connected, so neither this nor the dates below starts a refresh
    // yet.
    m_periodBox->setCurrentIndex(int(TrendPeriod::Days30));
    ui::setStatusText(m_periodBox, QStringLiteral("The days the chart and the figures cover"));

    m_from = dateEntry(QStringLiteral("From:"), "fromDateEdit", this);
    // Today minus 29 through today makes the 30 days of the default period, so switching to dates
    // starts from the same days.
    m_from->setDate(ui::now().date().addDays(-29));
    m_to = dateEntry(QStringLiteral("To:"), "toDateEdit", this);

    m_chart = new ui::report::ChartView(this);
    m_chart->setObjectName(QStringLiteral("chartWidget"));
    m_chart->setAccessibleName(QStringLiteral("Chart"));

    m_statistics = new QTableWidget(0, 2, this);
    m_statistics->setObjectName(QStringLiteral("statisticsTableWidget"));
    m_statistics->setAccessibleName(QStringLiteral("Statistics"));
    m_statistics->horizontalHeader()->hide();
    m_statistics->verticalHeader()->hide();
    m_statistics->horizontalHeader()->setStretchLastSection(true);
    m_statistics->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_statistics->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_statistics->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_statistics->setWordWrap(false);
    m_statistics->setMinimumHeight(fontMetrics().height() * 10);

    QPushButton* close = ui::makeButton(this, QStringLiteral("&Close"),
                                        QStringLiteral("Close the window"), "closeButton");
    QPushButton* help = ui::makeButton(this, QStringLiteral("&Help"),
                                       QStringLiteral("See Help Window"), "helpButton");
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    connect(help, &QPushButton::clicked, this, [] {
        if (ui::AppState* state = ui::AppState::instance())
            if (platform::Help* h = state->help())
                h->showTopic(HelpTopic);
    });

    auto* choices = new QHBoxLayout;
    choices->addWidget(prompt(QStringLiteral("&Readings:"), m_kindBox, this));
    choices->addWidget(m_kindBox);
    choices->addSpacing(12);
    choices->addWidget(prompt(QStringLiteral("&Period:"), m_periodBox, this));
    choices->addWidget(m_periodBox);
    choices->addSpacing(12);
    choices->addWidget(prompt(QStringLiteral("&From:"), m_from, this));
    choices->addWidget(m_from);
    choices->addWidget(prompt(QStringLiteral("&To:"), m_to, this));
    choices->addWidget(m_to);
    choices->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(close);
    buttons->addWidget(help);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(choices);
    layout->addWidget(m_chart, 3);
    layout->addWidget(m_statistics, 1);
    layout->addLayout(buttons);
    setTabOrder(m_kindBox, m_periodBox);
    setTabOrder(m_periodBox, m_from);
    setTabOrder(m_from, m_to);
    setTabOrder(m_to, m_statistics);
    setTabOrder(m_statistics, close);
    setTabOrder(close, help);
    m_chart->setFocusPolicy(Qt::NoFocus);

    // The index is taken as a TrendKind directly, which relies on the items' order matching the
    // enum.
    connect(m_kindBox, &QComboBox::currentIndexChanged, this,
            [this](int index) { setKind(TrendKind(index)); });
    connect(m_periodBox, &QComboBox::currentIndexChanged, this, [this] { periodChosen(); });
    connect(m_from, &QDateEdit::dateChanged, this, [this] { refresh(); });
    connect(m_to, &QDateEdit::dateChanged, this, [this] { refresh(); });

    for (TableId t : {TableId::Bloodpre, TableId::Glucose})
        m_context.relation(t).open();
    resize(ui::dialogUnitsToPixels(400, 300, font()));
    // periodChosen() sets whether the date entries are enabled and draws once. setPerson() then
    // clears the loaded flags, so the readings are read again for the given person.
    periodChosen();
    setPerson(person);
}

TrendsWindow::~TrendsWindow() {
    for (TableId t : {TableId::Bloodpre, TableId::Glucose})
        m_context.relation(t).close();
}

void TrendsWindow::setPerson(const QString& person) {
    m_person = person;
    const QString name = person.trimmed();
    // Only the title uses the trimmed name; m_person keeps the name as given, and that is what the
    // readers match against.
    setWindowTitle(QStringLiteral("Trends for ") + name);
    setAccessibleName(windowTitle());
    reload();
}

// Only the kind shown is read: the other waits until it is chosen.
void TrendsWindow::reload() {
    // Both flags go false, but refresh() reads only the kind on show.
    m_loaded = {};
    refresh();
}

void TrendsWindow::load() {
    // TrendKind's values 0 and 1 index m_loaded.
    const auto kind = std::size_t(m_kind);
    if (m_loaded[kind])
        return;
    m_loaded[kind] = true;
    if (m_kind == TrendKind::BloodPressure)
        m_bloodPressure = readBloodPressure(m_context.table(TableId::Bloodpre), m_person);
    else
        m_glucose = readGlucose(m_context.table(TableId::Glucose), m_person);
}

void TrendsWindow::setKind(TrendKind kind) {
    m_kind = kind;
    // setCurrentIndex emits currentIndexChanged, whose handler calls setKind again. On that pass
    // the index matches, so exactly one refresh follows either way.
    if (m_kindBox->currentIndex() != int(kind))
        m_kindBox->setCurrentIndex(int(kind)); // comes back here
    else
        refresh();
}

Period TrendsWindow::period() const {
    const int today = storage::dateNumber(ui::now().date());
    switch (TrendPeriod(m_periodBox->currentIndex())) {
    case TrendPeriod::Days14:
        // Both ends are included, so today minus 13 through today is 14 days.
        return {today - 13, today};
    case TrendPeriod::Days30:
        return {today - 29, today};
    case TrendPeriod::Days90:
        return {today - 89, today};
    case TrendPeriod::Year:
        // Starts the day after the same date a year back, so the period is 365 or 366 days, ending
        // today.
        return {storage::dateNumber(ui::now().date().addYears(-1)) + 1, today};
    case TrendPeriod::All:
        // Uses the readings already cached for the shown kind, which refresh() loads before asking
        // for the period.
        return m_kind == TrendKind::BloodPressure ? spanOf(all(m_bloodPressure), today)
                                                  : spanOf(all(m_glucose), today);
    case TrendPeriod::Dates: {
        const int from = storage::dateNumber(m_from->date());
        const int to = storage::dateNumber(m_to->date());
        // Either order of the two dates gives a valid period. Equal dates give one day.
        return {std::min(from, to), std::max(from, to)};
    }
    }
    // Reached only for an index outside TrendPeriod, such as -1 from an empty list. It shows today
    // alone.
    return {today, today};
}

void TrendsWindow::periodChosen() {
    const bool dates = TrendPeriod(m_periodBox->currentIndex()) == TrendPeriod::Dates;
    // The dates can be edited only for the last choice. For the others they keep their values but
    // are ignored by period().
    m_from->setEnabled(dates);
    m_to->setEnabled(dates);
    refresh();
}

void TrendsWindow::refresh() {
    // The readings must be loaded before period(), since "All readings" takes its bounds from
    // them.
    load();
    // Read again on each refresh, so a change of scheme, unit or chart settings shows the next
    // time the window is drawn.
    m_settings = readingSettings();
    const Period shown = period();
    QList<StatisticRow> rows;
    if (m_kind == TrendKind::BloodPressure) {
        const auto readings = within(all(m_bloodPressure), shown);
        m_chart->setChart(bloodPressureChart(readings, shown, m_settings));
        rows = bloodPressureRows(bloodPressureStatistics(readings, shown, m_settings.scheme),
                                 m_settings);
    } else {
        const auto readings = within(all(m_glucose), shown);
        m_chart->setChart(glucoseChart(readings, shown, m_settings));
        rows = glucoseRows(glucoseStatistics(readings), m_settings);
    }
    // The table's rows are replaced whole. setItem takes ownership of each new item, and any item
    // it replaces is deleted.
    m_statistics->setRowCount(int(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        m_statistics->setItem(i, 0, new QTableWidgetItem(rows[i].heading));
        m_statistics->setItem(i, 1, new QTableWidgetItem(rows[i].figures));
    }
    m_statistics->resizeColumnToContents(0);
}

// Settings changed meanwhile show when the window is next used.
void TrendsWindow::changeEvent(QEvent* event) {
    // Only on becoming active, not on losing focus, so returning to the window redraws it once.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        refresh();
    QWidget::changeEvent(event);
}

void TrendsWindow::keyPressEvent(QKeyEvent* event) {
    // Escape closes the window rather than reaching the widgets, as the Close button does.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    // F1 opens the same help topic as the Help button and is not passed on.
    if (event->key() == Qt::Key_F1) {
        if (ui::AppState* state = ui::AppState::instance())
            if (platform::Help* h = state->help())
                h->showTopic(HelpTopic);
        return;
    }
    QWidget::keyPressEvent(event);
}

TrendsWindow* startTrends(TrendKind kind, const QString& person) {
    // Stays nullptr unless startWindowOnNewContext calls the lambda, which sets it to the new
    // window.
    TrendsWindow* opened = nullptr;
    ui::startWindowOnNewContext([&](ui::WindowContext& context) -> QWidget* {
        opened = new TrendsWindow(context, kind, person);
        // Installed after construction, once all the child widgets that carry status texts exist.
        ui::installStatusTexts(opened);
        ui::KeyboardNavigation::install(opened);
        return opened;
    });
    return opened;
}

} // namespace kelvora::readings
