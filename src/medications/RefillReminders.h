#pragma once
// Refill reminders: once a day, the household's active prescriptions whose
// reminder date has come, in one window; "Refilled" moves a row's dates on.

#include "ui/WindowContext.h"

#include <QDate>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <optional>
#include <vector>

class QLineEdit;
class QPushButton;
class QTableWidget;

namespace kelvora::medications {

struct DueRefill {
    qint64 position = 0;
    QString person;
    QString drug;
    QString pharmacy;
    int reminder = 0; // date number
};

// Active prescriptions whose reminder date is `today` or earlier, soonest first.
std::vector<DueRefill> dueRefills(ui::WindowContext& context, const QDate& today);

// "Refilled": filled today, and the next reminder by the refill interval,
// or `next` when given. Nothing is written when neither gives a date.
enum class RefillResult { Done, NeedsDate, Failed };
RefillResult markRefilled(ui::WindowContext& context, qint64 position, const QDate& today,
                          std::optional<QDate> next = std::nullopt);

// The notice a "Refilled" row with no readable interval and no date typed gets.
inline constexpr int RefillDateNeeded = 301;

class RefillReminders final : public QWidget {
    Q_OBJECT
public:
    // On a context of its own; nullptr when nothing is due.
    static RefillReminders* open(ui::WindowContext& context);

    QTableWidget* table() const { return m_table; }
    void refill();
    void dismiss();

private:
    explicit RefillReminders(ui::WindowContext& context);
    void fill();

    ui::WindowContext& m_context;
    QTableWidget* m_table = nullptr;
    QLineEdit* m_next = nullptr;
    std::vector<DueRefill> m_rows;
};

// Shows the reminders at start-up and once a day after, unless the setting
// says no or they were dismissed today; never while a form is open (it looks
// again a minute later).
class ReminderSchedule final : public QObject {
    Q_OBJECT
public:
    explicit ReminderSchedule(QObject* parent = nullptr);
    void start();
    // One look: shows the window when it is due. True when it was shown.
    bool check();

private:
    QTimer m_timer;
    QDate m_shownOn;
};

} // namespace kelvora::medications
