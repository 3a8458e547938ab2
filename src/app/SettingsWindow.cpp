/*
 * Builds a settings form from the Choices table and stores the values only when OK is pressed. The
 * constructor walks the table in order and opens a new group box whenever the group text changes.
 * It picks a check box, spin box or combo box by the key's type and queues one write closure per
 * control in m_stores. accept runs the closures and closes, while Cancel and Escape close without
 * writing. openSettings reuses the open window instead of making another.
 */
#include "app/SettingsWindow.h"

#include "platform/Help.h"
#include "platform/Settings.h"
#include "platform/SettingsStore.h"
#include "ui/AppState.h"
#include "ui/DialogUnits.h"
#include "ui/KeyboardNavigation.h"
#include "ui/Procedure.h"
#include "ui/StatusTexts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace kelvora::app {
namespace {

namespace setting = platform::setting;

const QString HelpTopic = QStringLiteral("settings");

// clang-format off
const SettingChoice Choices[] = {
    {.key = &setting::BpCategories, .prompt = QStringLiteral("&Blood pressure categories:"),
     .status = QStringLiteral("The guideline whose categories the trends and the reports use"),
     .group = QStringLiteral("Readings")},
    {.key = &setting::GlucoseUnit, .prompt = QStringLiteral("&Glucose unit:"),
     .status = QStringLiteral("The unit glucose readings are shown and typed in"),
     .group = QStringLiteral("Readings")},
    {.key = &setting::GlucoseTargetLow, .prompt = QStringLiteral("Glucose target from (mg/dL):"),
     .status = QStringLiteral("The low end of the glucose target band on the charts"),
     .group = QStringLiteral("Readings")},
    {.key = &setting::GlucoseTargetHigh, .prompt = QStringLiteral("Glucose target to (mg/dL):"),
     .status = QStringLiteral("The high end of the glucose target band on the charts"),
     .group = QStringLiteral("Readings")},
    {.key = &setting::IncludeChart, .prompt = QStringLiteral("&Include chart and statistics"),
     .status = QStringLiteral("The readings logs start with a page of chart and statistics"),
     .group = QStringLiteral("Readings")},
    {.key = &setting::RefillReminders, .prompt = QStringLiteral("Show &refill reminders"),
     .status = QStringLiteral("At start-up and once a day, the prescriptions due for a refill"),
     .group = QStringLiteral("Medications")},
    {.key = &setting::BackupOffer, .prompt = QStringLiteral("O&ffer a backup after 30 days without one"),
     .status = QStringLiteral("When no backup was made for 30 days and the data changed, offer one at start-up"),
     .group = QStringLiteral("Backup")},
};
// clang-format on

platform::SettingsStore* store() {
    // Null when there is no application state or no settings store; every caller here checks
    // before use.
    ui::AppState* state = ui::AppState::instance();
    return state ? state->settings() : nullptr;
}

// "GlucoseUnit" + "ComboBox" gives "glucoseUnitComboBox".
QString controlName(const platform::SettingKey& key, const char* type) {
    QString name = key.name.toString();
    if (!name.isEmpty())
        name[0] = name[0].toLower();
    return name + QLatin1String(type);
}

// Turns a prompt into an accessible name: "&Glucose unit:" becomes "Glucose unit", without the
// mnemonic marker and the trailing colon.
QString accessible(QString prompt) {
    prompt.remove(QLatin1Char('&'));
    if (prompt.endsWith(QLatin1Char(':')))
        prompt.chop(1);
    return prompt;
}

void showHelp() {
    if (ui::AppState* state = ui::AppState::instance())
        if (platform::Help* help = state->help())
            help->showTopic(HelpTopic);
}

// Guarded pointer to the open window; it turns null by itself once the window, deleted on close,
// goes away.
QPointer<SettingsWindow> openWindow;

} // namespace

std::span<const SettingChoice> settingChoices() {
    return Choices;
}

SettingsWindow::SettingsWindow(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("settingsWindow"));
    setWindowTitle(QStringLiteral("Settings"));
    setAccessibleName(windowTitle());
    setFont(ui::dialogFont());
    // May be null; the controls then start from each key's default value.
    const platform::SettingsStore* values = store();

    auto* layout = new QVBoxLayout(this);
    QFormLayout* form = nullptr;
    QString group;
    // Grouping relies on the table's order: entries of one group must be adjacent, or a second box
    // with the same title appears.
    for (const SettingChoice& choice : Choices) {
        const platform::SettingKey& key = *choice.key;
        if (!form || choice.group != group) {
            group = choice.group;
            auto* box = new QGroupBox(group, this);
            box->setObjectName(controlName(key, "GroupBox"));
            box->setAccessibleName(group);
            form = new QFormLayout(box);
            layout->addWidget(box);
        }
        const QString stored = values ? platform::read(*values, key) : key.defaultValue.toString();
        QWidget* control = nullptr;
        switch (key.type) {
        case platform::SettingType::YesNo: {
            auto* check = new QCheckBox(choice.prompt, this);
            check->setObjectName(controlName(key, "CheckBox"));
            // A yes/no setting reads as checked only for the exact text Yes; anything else leaves
            // the box clear.
            check->setChecked(stored == u"Yes");
            // The key is captured by reference to the setting object the table points to. The
            // store is fetched again when the closure runs, so if no store exists then, the write
            // is just skipped.
            m_stores.push_back([check, &key] {
                if (platform::SettingsStore* s = store())
                    platform::writeYesNo(*s, key, check->isChecked());
            });
            // A check box carries its own prompt, so it takes a whole form row and gets no
            // separate label below.
            form->addRow(check);
            control = check;
            break;
        }
        case platform::SettingType::Number: {
            auto* spin = new QSpinBox(this);
            spin->setObjectName(controlName(key, "SpinBox"));
            // A stored text that is not a number reads as 0, which the range then clamps, so the
            // spin box always shows a value within the key's bounds.
            spin->setRange(key.minimum, key.maximum);
            spin->setValue(stored.toInt());
            m_stores.push_back([spin, &key] {
                if (platform::SettingsStore* s = store())
                    platform::writeNumber(*s, key, spin->value());
            });
            control = spin;
            break;
        }
        // Every other type becomes a combo box of the key's choices; a stored text not among them
        // leaves the first choice selected.
        default: {
            auto* combo = new QComboBox(this);
            combo->setObjectName(controlName(key, "ComboBox"));
            combo->addItems(platform::choicesOf(key));
            combo->setCurrentText(stored);
            m_stores.push_back([combo, &key] {
                if (platform::SettingsStore* s = store())
                    platform::write(*s, key, combo->currentText());
            });
            control = combo;
            break;
        }
        }
        control->setAccessibleName(accessible(choice.prompt));
        ui::setStatusText(control, choice.status);
        control->setToolTip(choice.status);
        // The label is the control's buddy, so the prompt's ampersand letter moves focus to the
        // spin or combo box.
        if (key.type != platform::SettingType::YesNo) {
            auto* label = new QLabel(choice.prompt, this);
            label->setBuddy(control);
            form->addRow(label, control);
        }
    }

    QPushButton* ok =
        ui::makeButton(this, QStringLiteral("&OK"),
                       QStringLiteral("Keep the choices and close the window"), "okButton");
    QPushButton* cancel = ui::makeButton(this, QStringLiteral("&Cancel"),
                                         QStringLiteral("Cancel operation"), "cancelButton");
    QPushButton* help = ui::makeButton(this, QStringLiteral("&Help"),
                                       QStringLiteral("See Help Window"), "helpButton");
    ok->setDefault(true);
    // Only OK reaches accept; Cancel, Escape and the title bar's close all just close, dropping
    // every change.
    connect(ok, &QPushButton::clicked, this, &SettingsWindow::accept);
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);
    connect(help, &QPushButton::clicked, this, [] { showHelp(); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addWidget(help);
    layout->addStretch();
    layout->addLayout(buttons);
    setMinimumSize(ui::dialogUnitsToPixels(220, 60, font()));
}

// Writes in table order; each closure reads its control's value at this moment, not the value
// shown when the window opened.
void SettingsWindow::accept() {
    for (const auto& storeOne : m_stores)
        storeOne();
    close();
}

void SettingsWindow::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Escape:
        close();
        return;
    case Qt::Key_F1:
        showHelp();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

// A second call while the window is open only activates it, so no second window appears. A new
// window deletes itself when closed, which clears openWindow.
SettingsWindow* openSettings() {
    if (openWindow) {
        ui::WindowHost::activate(openWindow);
        return openWindow;
    }
    auto* window = new SettingsWindow;
    window->setAttribute(Qt::WA_DeleteOnClose);
    openWindow = window;
    ui::WindowHost::show(window);
    ui::installStatusTexts(window);
    ui::KeyboardNavigation::install(window);
    return window;
}

} // namespace kelvora::app
