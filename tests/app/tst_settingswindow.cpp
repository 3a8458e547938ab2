// The Settings window as a user works it: the keyboard alone, OK keeps,
// Cancel and Escape leave the settings as they were.
#include "MemorySettingsStore.h"
#include "RecordingHelp.h"

#include "app/SettingsWindow.h"
#include "platform/Settings.h"
#include "ui/AppState.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

using namespace kelvora;
namespace setting = platform::setting;

// Each test gets a fresh AppState holding an in-memory settings store and a help double, so
// nothing written by one test is seen by the next. escapeKeepsNothing relies on the unit reading
// back as mg/dL when nothing has been written.
class SettingsWindowTest final : public QObject {
    Q_OBJECT

    std::unique_ptr<ui::AppState> m_state;
    // Points into the help double that m_state owns. It stays valid from init until cleanup resets
    // m_state.
    test::RecordingHelp* m_help = nullptr;

    // Reaches the store through the AppState, so it may only be called between init and cleanup.
    platform::SettingsStore& store() { return *m_state->settings(); }

private slots:
    // Qt Test runs this before every test function, so each test starts from an empty store.
    void init() {
        m_state = std::make_unique<ui::AppState>();
        m_state->setSettings(std::make_unique<test::MemorySettingsStore>());
        auto help = std::make_unique<test::RecordingHelp>();
        // The raw pointer is taken before the move, because `help` is empty once ownership passes
        // to the AppState.
        m_help = help.get();
        m_state->setHelp(std::move(help));
    }
    // Qt Test runs this after every test function, whether it passed or failed.
    void cleanup() {
        // Settings windows are top-level and survive the test function unless deleted. They are
        // deleted here while the AppState they were opened against still exists.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<app::SettingsWindow*>(w))
                delete w;
        m_state.reset();
    }

    // Every choice of the declaration has a control named after its key,
    // with its prompt as accessible name, showing what is stored.
    void everyChoiceShowsWhatIsStored() {
        // mmol/L differs from the mg/dL the unit shows when nothing is stored, so the combo box
        // can only show it by reading the store.
        platform::write(store(), setting::GlucoseUnit, QStringLiteral("mmol/L"));
        platform::writeNumber(store(), setting::GlucoseTargetHigh, 160);
        app::SettingsWindow* window = app::openSettings();
        QVERIFY(window);
        QCOMPARE(window->windowTitle(), QStringLiteral("Settings"));
        // The key's name with a lowered first letter is the object-name prefix. For example, a key
        // named GlucoseUnit gives glucoseUnit, which matches glucoseUnitComboBox.
        for (const app::SettingChoice& choice : app::settingChoices()) {
            QString name = choice.key->name.toString();
            name[0] = name[0].toLower();
            QWidget* control = nullptr;
            // Group boxes share the prefix and are skipped. If several widgets match, the last one
            // found is checked.
            for (QWidget* w : window->findChildren<QWidget*>())
                if (w->objectName().startsWith(name) && !w->objectName().endsWith(u"GroupBox"))
                    control = w;
            QVERIFY2(control, qPrintable(name));
            QVERIFY(!control->accessibleName().isEmpty());
            // An '&' here would mean the label's mnemonic marker was copied into the accessible
            // name.
            QVERIFY(!control->accessibleName().contains(u'&'));
        }
        QCOMPARE(
            window->findChild<QComboBox*>(QStringLiteral("glucoseUnitComboBox"))->currentText(),
            QStringLiteral("mmol/L"));
        QCOMPARE(window->findChild<QSpinBox*>(QStringLiteral("glucoseTargetHighSpinBox"))->value(),
                 160);
        // Nothing was written for this setting, so a ticked box is what the window shows by
        // default.
        QVERIFY(window->findChild<QCheckBox*>(QStringLiteral("includeChartCheckBox"))->isChecked());
        // Saves a screenshot only when the variable names a folder. Otherwise the test does
        // nothing more.
        if (const QByteArray dir = qgetenv("KELVORA_GRAB_DIR"); !dir.isEmpty())
            window->grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/settings.png"));
    }

    // Alt+G to the unit, a key down to mmol/L, Alt+I to untick the chart
    // page, Enter for OK; F1 opens the window's help topic.
    void theKeyboardChangesAndKeeps() {
        app::SettingsWindow* window = app::openSettings();
        // Mnemonics and F1 only reach a window that is active, so the test waits for activation
        // before pressing keys.
        QApplication::setActiveWindow(window);
        QVERIFY(QTest::qWaitForWindowActive(window));
        // The help double records each topic it is asked to show. A single "settings" proves F1
        // asked exactly once.
        QTest::keyClick(window, Qt::Key_F1);
        QCOMPARE(m_help->shown, QStringList{QStringLiteral("settings")});
        QTest::keyClick(window, Qt::Key_G, Qt::AltModifier);
        auto* unit = window->findChild<QComboBox*>(QStringLiteral("glucoseUnitComboBox"));
        // Focus may move after the key event is handled, so the check is retried until it holds.
        QTRY_VERIFY(unit->hasFocus());
        // One step down from the mg/dL shown by default lands on mmol/L.
        QTest::keyClick(unit, Qt::Key_Down);
        QCOMPARE(unit->currentText(), QStringLiteral("mmol/L"));
        // Sent to whatever has focus, as a user's keystroke would be.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_I, Qt::AltModifier);
        auto* chart = window->findChild<QCheckBox*>(QStringLiteral("includeChartCheckBox"));
        QTRY_VERIFY(!chart->isChecked());
        // The QPointer turns null when the window is deleted, which is how the test sees that OK
        // closed it.
        QPointer<QWidget> guard(window);
        // Alt+O presses OK through its mnemonic.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_O, Qt::AltModifier);
        QTRY_VERIFY(!guard);
        // The store holds the new values only after OK.
        QCOMPARE(platform::read(store(), setting::GlucoseUnit), QStringLiteral("mmol/L"));
        QCOMPARE(platform::readYesNo(store(), setting::IncludeChart), false);
    }

    void escapeKeepsNothing() {
        app::SettingsWindow* window = app::openSettings();
        QApplication::setActiveWindow(window);
        auto* unit = window->findChild<QComboBox*>(QStringLiteral("glucoseUnitComboBox"));
        // Focus is set directly, so no wait for activation is needed before the Down key.
        unit->setFocus();
        QTest::keyClick(unit, Qt::Key_Down);
        QPointer<QWidget> guard(window);
        // Escape cancels the window, and the change made with Down is dropped.
        QTest::keyClick(unit, Qt::Key_Escape);
        QTRY_VERIFY(!guard);
        // The unit is still the mg/dL it read before the window opened.
        QCOMPARE(platform::read(store(), setting::GlucoseUnit), QStringLiteral("mg/dL"));
    }
};

QTEST_MAIN(SettingsWindowTest)
#include "tst_settingswindow.moc"
