/*
 * Finds active prescriptions whose refill reminder date has come and lets the user move each one
 * on. dueRefills reads the prescriptions in reminder-date order and keeps each due, active row
 * with its file position. markRefilled returns to one such position, stamps today as filled and
 * writes the next reminder date. The RefillReminders window fills its table from dueRefills, calls
 * markRefilled for the selected row, then reads again. ReminderSchedule looks once a minute and
 * opens that window on a new context at most once a day, skipping it while a form is visible.
 */
#include "RefillReminders.h"

#include "Medications.h"
#include "RefillInterval.h"

#include "platform/Help.h"
#include "platform/Settings.h"
#include "platform/SettingsStore.h"
#include "storage/Codec.h"
#include "storage/Fields.h"
#include "storage/KeyReader.h"
#include "storage/RelationManager.h"
#include "storage/TableManager.h"
#include "ui/AppState.h"
#include "ui/DialogUnits.h"
#include "ui/Formats.h"
#include "ui/Now.h"
#include "ui/Procedure.h"
#include "ui/StatusTexts.h"
#include "ui/form/FormWindow.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kelvora::medications {

using namespace storage;

namespace {

// The flag counts as set only when it reads "Y" after trimming and upper-casing, so " y" is active
// and a blank flag is not.
bool isActive(const Record& r) {
    return r.text(PRE::ACTIVE).trimmed().toUpper() == QLatin1String("Y");
}

// Visible forms are looked for both as top-level windows and nested inside other windows; a hidden
// form does not hold the reminders back.
bool anyFormOpen() {
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (auto* f = qobject_cast<ui::FormWindow*>(top); f && f->isVisible())
            return true;
        for (ui::FormWindow* f : top->findChildren<ui::FormWindow*>())
            if (f->isVisible())
                return true;
    }
    return false;
}

// nullptr when there is no AppState; callers then skip every settings check rather than fail.
platform::SettingsStore* settings() {
    return ui::AppState::instance() ? ui::AppState::instance()->settings() : nullptr;
}

} // namespace

// Returns an empty list when the relation cannot be opened. The relation is closed again before
// returning, so each call reads the table afresh.
std::vector<DueRefill> dueRefills(ui::WindowContext& context, const QDate& today) {
    std::vector<DueRefill> out;
    RelationManager& relation = context.relation(TableId::Prescripts);
    if (!relation.open())
        return out;
    const int day = dateNumber(today);
    // The reminder date's own order: the first one past today ends the reading.
    KeyReader reader(context.table(TableId::Prescripts), PRE::ByDate);
    reader.setToStart();
    // Rows with no reminder (zero) are skipped without ending the reading. Example: today numbered
    // 100, reminders 0, 95, 100 and 101 in key order keep 95 and 100, then stop at 101.
    while (reader.next()) {
        const Record& r = context.buffer(TableId::Prescripts);
        const int reminder = r.date(PRE::REFILLREMINDERDATE);
        if (reminder > day)
            break;
        // The table position is kept so markRefilled can fetch this same row later, after this
        // reading is closed.
        if (reminder > 0 && isActive(r))
            out.push_back({.position = context.table(TableId::Prescripts).position(),
                           .person = r.text(PRE::PERSONSNAME).trimmed(),
                           .drug = r.text(PRE::DRUGNAMEASPRESCRIBED).trimmed(),
                           .pharmacy = r.text(PRE::PHARMACYNAME).trimmed(),
                           .reminder = reminder});
    }
    relation.close();
    return out;
}

// Result Failed covers a relation that will not open, a position that no longer fetches, and a
// refused update. A `next` given by the caller wins over the interval. Otherwise, filled today
// with "30 days" gives today plus 30. When neither yields a date the buffer is left untouched and
// NeedsDate is returned.
RefillResult markRefilled(ui::WindowContext& context, qint64 position, const QDate& today,
                          std::optional<QDate> next) {
    RelationManager& relation = context.relation(TableId::Prescripts);
    if (!relation.open())
        return RefillResult::Failed;
    TableManager& tm = context.table(TableId::Prescripts);
    RefillResult result = RefillResult::Failed;
    if (tm.fetchPosition(position)) {
        // The row as read is captured before the buffer is changed; update is handed it to compare
        // against what is stored.
        const RowSnapshot read = tm.snapshot();
        Record& r = context.buffer(TableId::Prescripts);
        if (!next)
            next = nextRefillDate(today, r.text(PRE::REFILLEVERY));
        if (!next) {
            result = RefillResult::NeedsDate;
        } else {
            r.setDate(PRE::DATEFILLED, dateNumber(today));
            r.setDate(PRE::REFILLREMINDERDATE, dateNumber(*next));
            result =
                tm.update(read) == WriteResult::Done ? RefillResult::Done : RefillResult::Failed;
        }
    }
    relation.close();
    return result;
}

RefillReminders* RefillReminders::open(ui::WindowContext& context) {
    // Reads once to decide, so an empty window is never built; the constructor reads again through
    // fill.
    if (dueRefills(context, ui::now().date()).empty())
        return nullptr;
    return new RefillReminders(context);
}

RefillReminders::RefillReminders(ui::WindowContext& context)
    : m_context(context) {
    setObjectName(QStringLiteral("RefillReminders"));
    setWindowTitle(QStringLiteral("Refill Reminders"));
    setFont(ui::dialogFont());
    m_table = new QTableWidget(0, 4, this);
    m_table->setObjectName(QStringLiteral("remindersTableWidget"));
    m_table->setAccessibleName(QStringLiteral("Prescriptions due for a refill"));
    m_table->setHorizontalHeaderLabels({QStringLiteral("Person"), QStringLiteral("Drug"),
                                        QStringLiteral("Pharmacy"), QStringLiteral("Date")});
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_table->horizontalHeader()->setStretchLastSection(true);
    // The three fixed columns are 60 dialog units wide, the drug column 80; the date column takes
    // what is left.
    for (int c = 0; c < 3; ++c)
        m_table->setColumnWidth(c, ui::dialogUnitsAcross(c == 1 ? 80 : 60));

    auto* nextLabel = new QLabel(QStringLiteral("Next Reminder:"), this);
    m_next = new QLineEdit(this);
    m_next->setObjectName(QStringLiteral("nextReminderEdit"));
    m_next->setAccessibleName(QStringLiteral("Next Reminder"));
    m_next->setToolTip(
        QStringLiteral("The next reminder date, when the refill interval gives none"));
    nextLabel->setBuddy(m_next);
    QPushButton* refilled =
        ui::makeButton(this, QStringLiteral("&Refilled"),
                       QStringLiteral("Filled today: remind again later"), "refilledButton");
    QPushButton* dismissButton =
        ui::makeButton(this, QStringLiteral("&Dismiss for Today"),
                       QStringLiteral("No more reminders today"), "dismissButton");
    QPushButton* help = ui::makeButton(this, QStringLiteral("&Help"),
                                       QStringLiteral("See Help Window"), "helpButton");
    connect(refilled, &QPushButton::clicked, this, &RefillReminders::refill);
    connect(dismissButton, &QPushButton::clicked, this, &RefillReminders::dismiss);
    connect(help, &QPushButton::clicked, this, [] {
        if (platform::Help* h =
                ui::AppState::instance() ? ui::AppState::instance()->help() : nullptr)
            h->showTopic(QStringLiteral("refill reminders"));
    });

    auto* row = new QHBoxLayout;
    row->addWidget(nextLabel);
    row->addWidget(m_next);
    row->addWidget(refilled);
    row->addStretch();
    row->addWidget(dismissButton);
    row->addWidget(help);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_table, 1);
    layout->addLayout(row);
    const QSize size = ui::dialogUnitsToPixels(280, 130);
    setMinimumSize(size);
    resize(size);
    fill();
}

// Reads from storage on every call instead of editing m_rows. A row whose new reminder date is
// after today therefore drops out. Table row i always shows m_rows[i], which refill relies on. The
// first row is selected so Refilled has a row to act on.
void RefillReminders::fill() {
    m_rows = dueRefills(m_context, ui::now().date());
    m_table->setRowCount(int(m_rows.size()));
    for (int i = 0; i < int(m_rows.size()); ++i) {
        const DueRefill& d = m_rows[std::size_t(i)];
        const QString cells[] = {d.person, d.drug, d.pharmacy, ui::formatDate(d.reminder)};
        for (int c = 0; c < 4; ++c)
            m_table->setItem(i, c, new QTableWidgetItem(cells[c]));
    }
    if (!m_rows.empty())
        m_table->selectRow(0);
}

void RefillReminders::refill() {
    const int row = m_table->currentRow();
    if (row < 0 || row >= int(m_rows.size()))
        return;
    std::optional<QDate> next;
    // A typed date that parses to a positive number overrides the interval. An empty or unreadable
    // field leaves `next` unset, so the interval decides.
    if (const int typed = ui::parseDate(m_next->text()); typed > 0)
        next = dateFromNumber(typed);
    const RefillResult result =
        markRefilled(m_context, m_rows[std::size_t(row)].position, ui::now().date(), next);
    // The notice is shown and focus moved to the date field; the list is left as it is so the user
    // can type a date and press Refilled again.
    if (result == RefillResult::NeedsDate) {
        ui::ShownMessage notice;
        notice.number = RefillDateNeeded;
        notice.level = ui::MessageLevel::Notice;
        notice.title = QStringLiteral("Next Reminder");
        notice.text = QStringLiteral("The refill interval gives no date.\nType the next reminder "
                                     "date, then press Refilled again.");
        notice.buttons = {ui::Answer::Ok};
        m_context.ask(notice);
        m_next->setFocus();
        return;
    }
    // After Done or Failed the typed date is cleared so it cannot carry over to another row. The
    // window closes once nothing is due.
    m_next->clear();
    fill();
    if (m_rows.empty())
        close();
}

void RefillReminders::dismiss() {
    // Today's ISO date stored here is what check compares against, so the dismissal lasts until
    // the date changes. Without a settings store the window only closes.
    if (platform::SettingsStore* store = settings())
        store->setValue(platform::setting::RemindersDismissed.section.toString(),
                        platform::setting::RemindersDismissed.name.toString(),
                        ui::now().date().toString(Qt::ISODate));
    close();
}

ReminderSchedule::ReminderSchedule(QObject* parent)
    : QObject(parent) {
    m_timer.setInterval(60 * 1000);
    connect(&m_timer, &QTimer::timeout, this, &ReminderSchedule::check);
}

// Looks once at once, then every minute after.
void ReminderSchedule::start() {
    check();
    m_timer.start();
}

bool ReminderSchedule::check() {
    const QDate today = ui::now().date();
    // m_shownOn is set only after the setting, dismissal and open-form checks pass. A blocking
    // form therefore makes it try again a minute later, and a new day lets it show again.
    if (m_shownOn == today)
        return false;
    if (platform::SettingsStore* store = settings()) {
        if (!platform::readYesNo(*store, platform::setting::RefillReminders))
            return false;
        const QString dismissed =
            store->value(platform::setting::RemindersDismissed.section.toString(),
                         platform::setting::RemindersDismissed.name.toString());
        if (QDate::fromString(dismissed.trimmed(), Qt::ISODate) == today)
            return false;
    }
    if (anyFormOpen())
        return false;
    // Set before the window opens, so a day on which nothing was due is not looked at again until
    // the date changes.
    m_shownOn = today;
    bool shown = false;
    // `shown` is true only if this lambda has run and open returned a window.
    ui::startWindowOnNewContext([&shown](ui::WindowContext& context) -> QWidget* {
        QWidget* w = RefillReminders::open(context);
        shown = w != nullptr;
        return w;
    });
    return shown;
}

} // namespace kelvora::medications
