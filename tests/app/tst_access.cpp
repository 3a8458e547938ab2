// Every window from the keyboard and through what a screen reader reads:
// each window's own Alt letters before the frame's menu bar, F1 for its
// help, Escape where a dialog is closed, Ctrl+Tab between the person form's
// pages, Tab that reaches every control in order, and a name for every
// control a user can reach or press.
#include "FakeDesktopSetting.h"
#include "MemorySettingsStore.h"
#include "RecordingHelp.h"
#include "RecordingShell.h"
#include "ScriptedPresenter.h"
#include "TempWorkDir.h"
#include "app/MainFrame.h"
#include "app/Startup.h"
#include "storage/Fields.h"
#include "ui/form/Bindings.h"
#include "ui/form/FormWindow.h"
#include "ui/list/BrowseList.h"
#include "ui/list/ListControl.h"
#include "ui/list/ListWindow.h"
#include "ui/report/PrintPreview.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <algorithm>
#include <functional>

using namespace kelvora;
using storage::Field;
namespace PER = storage::PER;

namespace {

// Returns the first sub-window in the MDI area's list whose widget has this object name and is
// visible. A window that is hidden but not yet deleted counts as absent.
QMdiSubWindow* subOf(app::MainFrame& frame, const QString& objectName) {
    for (QMdiSubWindow* sub : frame.mdiArea()->subWindowList())
        if (sub->widget() && sub->widget()->objectName() == objectName &&
            sub->widget()->isVisible())
            return sub;
    return nullptr;
}

// qobject_cast yields null when the matching widget is of another class. A match that is not a T
// is therefore reported the same way as no match.
template <typename T = QWidget> T* windowOf(app::MainFrame& frame, const QString& objectName) {
    QMdiSubWindow* sub = subOf(frame, objectName);
    return sub ? qobject_cast<T*>(sub->widget()) : nullptr;
}

void choose(app::MainFrame& frame, const QString& menu, const QString& entry) {
    // Looks the entry up by menu title and entry text, as the frame's action lookup expects them,
    // ampersands included.
    QAction* a = frame.action(menu, entry);
    // When the action is missing, the test fails and only this helper returns. processEvents after
    // trigger lets the window the action opens appear before the caller looks for it.
    QVERIFY2(a, qPrintable(entry));
    a->trigger();
    QApplication::processEvents();
}

// The list of a list window, with the focus, as the user finds it.
ui::ListWindow* openList(app::MainFrame& frame, const QString& procedure) {
    ui::ListWindow* list = nullptr;
    // Polls for up to three seconds. The lambda stores the window it finds in list, so the value
    // that ended the wait is the value returned.
    if (!QTest::qWaitFor([&] { return (list = windowOf<ui::ListWindow>(frame, procedure)); }, 3000))
        return nullptr;
    return list;
}

// Presses a key where the focus is (the active window when no control has
// it), as the keyboard does.
void press(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    // The active window is used when no widget holds the focus, for example a window whose
    // controls do not take focus.
    QWidget* focus =
        QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
    QVERIFY2(focus, "no window is active");
    QTest::keyClick(focus, Qt::Key(key), mods);
}

// The keyboard is in the window: a control of it has the focus (or, for a
// window of its own, it is the active one).
bool keyboardIn(QWidget* window) {
    QWidget* focus = QApplication::focusWidget();
    // With no focused widget, a top-level window counts only if it is the active window. Otherwise
    // the focus must be on the window itself or on one of its descendants.
    if (window->isWindow() && !focus)
        return QApplication::activeWindow() == window;
    return focus && (focus == window || window->isAncestorOf(focus));
}

// What a user can reach with the keyboard or press, in a window as it shows
// now: every element a screen reader finds with a focus or an action,
// leaving out the rows and cells of the lists (data, not controls).
void unnamedControls(QAccessibleInterface* iface, const QString& path, QStringList& out) {
    // Walks the accessible tree depth first. An invisible child, or a row, cell, header or item
    // child, is skipped together with everything below it.
    for (int i = 0; i < iface->childCount(); ++i) {
        QAccessibleInterface* child = iface->child(i);
        if (!child || child->state().invisible)
            continue;
        const QAccessible::Role role = child->role();
        if (role == QAccessible::Cell || role == QAccessible::Row ||
            role == QAccessible::ColumnHeader || role == QAccessible::RowHeader ||
            role == QAccessible::ListItem || role == QAccessible::TreeItem)
            continue;
        QAccessibleActionInterface* actions = child->actionInterface();
        // An element counts as a control when it can take the focus or offers at least one action,
        // such as a button's press.
        const bool control =
            child->state().focusable || (actions && !actions->actionNames().isEmpty());
        QObject* object = child->object();
        // The path names each step by object name. Without one, a step is written as the class
        // name and child index, for example "BrowsePerson/QPushButton#3", or as "element#3" when
        // there is no QObject.
        const QString here =
            path + QLatin1Char('/') +
            (object && !object->objectName().isEmpty()
                 ? object->objectName()
                 : QStringLiteral("%1#%2")
                       .arg(object ? QString::fromLatin1(object->metaObject()->className())
                                   : QStringLiteral("element"))
                       .arg(i));
        // A name made only of spaces counts as empty. The role number is added so that an unnamed
        // element can still be told apart from its siblings.
        if (control && child->text(QAccessible::Name).trimmed().isEmpty())
            out << QStringLiteral("%1 (role %2)").arg(here).arg(int(role));
        // The walk goes down into every visible child that is not a list item, control or not, so
        // controls inside named containers are checked too.
        unnamedControls(child, here, out);
    }
}

// The letter a text marks with "&", upper case; none for a text without one.
QChar mnemonicOf(const QString& text) {
    // "&&" is a literal ampersand and is stepped over. In "Save && &Quit" the pair at index 5 is
    // skipped and the "&" at index 8 gives Q. A trailing "&" gives no letter.
    for (qsizetype i = 0; i + 1 < text.size(); ++i)
        if (text.at(i) == QLatin1Char('&')) {
            if (text.at(i + 1) != QLatin1Char('&'))
                return text.at(i + 1).toUpper();
            ++i;
        }
    return {};
}

// The texts with an Alt letter that the program's own description gives;
// two of them may share a letter in one window (a list's "&Change" and
// "&Close"), any other text may not share it with anything.
const QStringList GivenTexts = {
    QStringLiteral("&Select"),     QStringLiteral("&View"),
    QStringLiteral("&Insert"),     QStringLiteral("&Change"),
    QStringLiteral("&Delete"),     QStringLiteral("&Close"),
    QStringLiteral("&Help"),       QStringLiteral("&OK"),
    QStringLiteral("&Cancel"),     QStringLiteral("&Print Health Profile"),
    QStringLiteral("&1) By Name"), QStringLiteral("&1) General"),
    QStringLiteral("&Page:"),      QStringLiteral("&Across:"),
    QStringLiteral("&Down:"),      QStringLiteral("&Pages to Print:"),
    QStringLiteral("&Reset"),      QStringLiteral("&Ok"),
    QStringLiteral("&File"),       QStringLiteral("&View"),
    QStringLiteral("&Zoom"),
};

// Texts with an Alt letter shown at once in the window, by letter.
QMultiHash<QChar, QString> lettersShown(QWidget* window) {
    // Texts are trimmed before they are stored, so they compare equal to the entries in
    // GivenTexts.
    QMultiHash<QChar, QString> out;
    auto add = [&out](const QString& text) {
        if (const QChar c = mnemonicOf(text); !c.isNull())
            out.insert(c, text.trimmed());
    };
    for (QWidget* w : window->findChildren<QWidget*>()) {
        // Only visible widgets in the same top-level window as the one checked are counted. The
        // controls of a dialog parented to the window have that dialog as their window and are
        // left out.
        if (!w->isVisible() || w->window() != window->window())
            continue;
        if (auto* b = qobject_cast<QAbstractButton*>(w))
            add(b->text());
        else if (auto* l = qobject_cast<QLabel*>(w); l && l->buddy())
            add(l->text());
        else if (auto* g = qobject_cast<QGroupBox*>(w))
            add(g->title());
        else if (auto* bar = qobject_cast<QTabBar*>(w)) {
            // Each visible tab of a tab bar can carry its own letter, so every tab text is added
            // on its own.
            for (int i = 0; i < bar->count(); ++i)
                if (bar->isTabVisible(i))
                    add(bar->tabText(i));
        } else if (auto* menus = qobject_cast<QMenuBar*>(w)) {
            // Only the menu bar's top-level entries are counted; the entries inside its menus are
            // not.
            for (QAction* a : menus->actions())
                if (a->isVisible())
                    add(a->text());
        }
    }
    return out;
}

QStringList clashingLetters(QWidget* window) {
    QStringList out;
    const QMultiHash<QChar, QString> shown = lettersShown(window);
    // A letter is reported only if two or more texts use it and at least one of them is not in
    // GivenTexts. "&Change" and "&Close" pass, while "&Page:" shown next to a text that is not
    // listed gives "Alt+P: ..." with both texts.
    for (const QChar c : shown.uniqueKeys()) {
        const QStringList texts = shown.values(c);
        if (texts.size() < 2)
            continue;
        bool given = true;
        for (const QString& t : texts)
            given = given && GivenTexts.contains(t);
        if (!given)
            out << QStringLiteral("Alt+%1: %2").arg(c).arg(texts.join(QStringLiteral(", ")));
    }
    return out;
}

} // namespace

// Each test opens a window inside a fresh run of the program and checks it through key presses and
// the accessibility tree.
class AccessTest : public QObject {
    Q_OBJECT

    std::shared_ptr<test::ScriptedPresenter> m_presenter;
    // Points into the help object handed to the program in run. It is valid only while run is
    // executing and is set back to null afterwards.
    test::RecordingHelp* m_help = nullptr;

    // Runs the program and drives its frame; closes it after.
    void run(const std::function<void(app::MainFrame&)>& inside) {
        // Every run gets a temporary work folder and new fake settings, shell, desktop and help,
        // so no run sees data left behind by another.
        test::TempWorkDir dir;
        app::StartupParts parts;
        // Kept as a member because it is shared with the program and frameShown queues answers on
        // it after the test body has run.
        m_presenter = std::make_shared<test::ScriptedPresenter>();
        parts.presenter = m_presenter;
        parts.desktop = std::make_unique<test::FakeDesktopSetting>(false);
        parts.settings = std::make_unique<test::MemorySettingsStore>();
        parts.shell = std::make_unique<test::RecordingShell>();
        auto help = std::make_unique<test::RecordingHelp>();
        m_help = help.get();
        parts.help = std::move(help);
        // ran proves that the program did reach frameShown. Without it, a start that ended before
        // showing the frame would still pass.
        bool ran = false;
        parts.frameShown = [&](app::MainFrame& frame) {
            ran = true;
            QVERIFY(QTest::qWaitForWindowExposed(&frame));
            // A fixed size gives every run the same layout. The result of the wait is ignored, so
            // a window manager that refuses the size does not fail the test.
            frame.resize(1000, 700);
            static_cast<void>(
                QTest::qWaitFor([&frame] { return frame.size() == QSize(1000, 700); }, 3000));
            // The frame must be the active window before the test body runs, because press sends
            // keys to the focus widget or to the active window.
            frame.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&frame));
            inside(frame);
            // Six Yes answers are queued before closing, so any question the program asks while
            // the frame and its open windows close is answered Yes.
            for (int i = 0; i < 6; ++i)
                m_presenter->answerNext(ui::Answer::Yes);
            frame.close();
        };
        // The program's exit code must be 0 after the frame closes.
        QCOMPARE(app::runKelvora(std::move(parts)), 0);
        QVERIFY(ran);
        // The help object is destroyed together with the program's parts, so the pointer is
        // cleared before the next run can use it.
        m_help = nullptr;
    }

    // A person stored through the people list and the form, as a user
    // does; the list stays open.
    static bool addPerson(app::MainFrame& frame, const QString& name) {
        // An open people list is reused, so repeated calls add records to the same list rather
        // than opening another one.
        ui::ListWindow* list = windowOf<ui::ListWindow>(frame, QStringLiteral("BrowsePerson"));
        if (!list) {
            choose(frame, QStringLiteral("&People"), QStringLiteral("Add Update or Change People"));
            list = openList(frame, QStringLiteral("BrowsePerson"));
        }
        // A null list, or a form that did not open, returns false, and callers turn that into a
        // failed QVERIFY.
        if (!list)
            return false;
        list->insertRecord();
        auto* form = windowOf<ui::FormWindow>(frame, QStringLiteral("UpdatePersonsName"));
        if (!form)
            return false;
        form->findChild<QLineEdit*>(QStringLiteral("personsNameEdit"))->setText(name);
        // Every option labelled F or Single is clicked, whichever group it belongs to, before OK
        // stores the record.
        for (auto* option : form->findChildren<QRadioButton*>())
            if (option->text() == QStringLiteral("F") || option->text() == QStringLiteral("Single"))
                option->click();
        form->okButton()->click();
        // Storing counts as done when the form's window has gone within three seconds.
        return QTest::qWaitFor(
            [&] { return !windowOf(frame, QStringLiteral("UpdatePersonsName")); }, 3000);
    }

    // The person form on a new person, showing `page` (from 1).
    static ui::FormWindow* personForm(app::MainFrame& frame, int page = 1) {
        // insertRecord starts a new person, and the sheet index is the page number minus one. A
        // null result means insertRecord opened no person form.
        choose(frame, QStringLiteral("&People"), QStringLiteral("Add Update or Change People"));
        ui::ListWindow* list = openList(frame, QStringLiteral("BrowsePerson"));
        if (!list)
            return nullptr;
        list->insertRecord();
        auto* form = windowOf<ui::FormWindow>(frame, QStringLiteral("UpdatePersonsName"));
        if (form)
            form->sheet()->setCurrentIndex(page - 1);
        return form;
    }

    static ui::report::PrintPreview* previewOfEverybody(app::MainFrame& frame) {
        // The report needs at least one stored person, so one is added first through the list and
        // the form.
        if (!addPerson(frame, QStringLiteral("Ann Smith")))
            return nullptr;
        choose(frame, QStringLiteral("&Reports"), QStringLiteral("Kelvora (All)"));
        ui::report::PrintPreview* preview = nullptr;
        // Waits up to five seconds for the preview window. A timeout is not a failure here; the
        // null pointer it leaves is returned and the caller checks it.
        static_cast<void>(QTest::qWaitFor(
            [&] {
                return (preview = windowOf<ui::report::PrintPreview>(
                            frame, QStringLiteral("printPreview")));
            },
            5000));
        return preview;
    }

    // Every window the program opens and how a user gets there: one row
    // each. The window returned is the one to look at (inside the frame or
    // a dialog of its own); its F1 opens `help`.
    struct Opening {
        // The row name for QTest::newRow, looked up again by opening().
        const char* tag;
        // Opens the window from a frame with nothing else open and returns it, or returns null
        // when any step fails.
        std::function<QWidget*(app::MainFrame&)> open;
        QString help; // the topic F1 opens; "<contents>" for the help's contents
    };
    // The table is rebuilt on every call. Its lambdas capture only values, so the row index from
    // windowRows still selects the same entry.
    QList<Opening> windows() {
        auto list = [](const QString& menuEntry, const QString& procedure) {
            return [=](app::MainFrame& frame) -> QWidget* {
                // Only BrowsePerson is opened through its menu entry here. For any other procedure
                // the function just waits for a window that is already opening.
                if (procedure == QStringLiteral("BrowsePerson"))
                    choose(frame, QStringLiteral("&People"), menuEntry);
                return openList(frame, procedure);
            };
        };
        // A list opened from the person form by its button.
        auto fromPersonForm = [](int page, const QString& button, const QString& window) {
            // Opens the person form on the page that has the button. One processEvents lets the
            // list appear before it is looked up.
            return [=](app::MainFrame& frame) -> QWidget* {
                ui::FormWindow* form = personForm(frame, page);
                if (!form)
                    return nullptr;
                form->findChild<QPushButton*>(button)->click();
                QApplication::processEvents();
                return windowOf(frame, window);
            };
        };
        auto formOf = [](std::function<QWidget*(app::MainFrame&)> listOpening,
                         const QString& form) {
            // Opens the list with the opening given, then inserts a record so the list's form
            // opens on a new entry.
            return [=](app::MainFrame& frame) -> QWidget* {
                auto* opened = qobject_cast<ui::ListWindow*>(listOpening(frame));
                if (!opened)
                    return nullptr;
                opened->insertRecord();
                return windowOf(frame, form);
            };
        };
        // The person form's windows that belong to a person by name: the new
        // person gets one first, typed on the first page.
        auto named = [](app::MainFrame& frame, int page) -> ui::FormWindow* {
            // The name is typed as key clicks on page 1, followed by a Tab, as a user would enter
            // it. Then the sheet moves to the page asked for.
            ui::FormWindow* person = personForm(frame, page);
            if (!person)
                return nullptr;
            person->sheet()->setCurrentIndex(0);
            auto* name = person->findChild<QLineEdit*>(QStringLiteral("personsNameEdit"));
            name->setFocus();
            QTest::keyClicks(name, QStringLiteral("Ann Smith"));
            QTest::keyClick(name, Qt::Key_Tab);
            person->sheet()->setCurrentIndex(page - 1);
            return person;
        };
        auto fromNamedPersonForm = [named](int page, const QString& button, const QString& window) {
            return [=](app::MainFrame& frame) -> QWidget* {
                // Unlike fromPersonForm, this waits up to three seconds for the window, since the
                // button acts on a person that now has a name.
                ui::FormWindow* form = named(frame, page);
                if (!form)
                    return nullptr;
                form->findChild<QPushButton*>(button)->click();
                QWidget* opened = nullptr;
                static_cast<void>(QTest::qWaitFor(
                    [&] { return (opened = windowOf(frame, window)) != nullptr; }, 3000));
                return opened;
            };
        };
        auto fromFileMenu = [](const QString& entry, const QString& window) {
            return [=](app::MainFrame& frame) -> QWidget* {
                // The entry text includes its ampersand and the trailing dots, matching the
                // action's text.
                choose(frame, QStringLiteral("&File"), entry);
                QWidget* opened = nullptr;
                static_cast<void>(QTest::qWaitFor(
                    [&] { return (opened = windowOf(frame, window)) != nullptr; }, 3000));
                return opened;
            };
        };
        auto reading = [](int page, const QString& readings, const QString& form) {
            return [=](app::MainFrame& frame) -> QWidget* {
                // Works like named, but afterwards it returns to whatever page personForm had
                // shown and inserts in the readings list control found by object name.
                ui::FormWindow* person = personForm(frame, page);
                if (!person)
                    return nullptr;
                // Readings belong to a person by name: a new person has one first.
                const int shown = person->sheet()->currentIndex();
                person->sheet()->setCurrentIndex(0);
                auto* name = person->findChild<QLineEdit*>(QStringLiteral("personsNameEdit"));
                name->setFocus();
                QTest::keyClicks(name, QStringLiteral("Ann Smith"));
                QTest::keyClick(name, Qt::Key_Tab);
                person->sheet()->setCurrentIndex(shown);
                person->findChild<ui::ListControl*>(readings)->insertRecord();
                return windowOf(frame, form);
            };
        };
        auto previewDialog = [](void (ui::report::PrintPreview::*command)(), const QString& name) {
            // The preview command is a pointer to a member function, so one lambda covers every
            // dialog the preview can open.
            return [=](app::MainFrame& frame) -> QWidget* {
                ui::report::PrintPreview* preview = previewOfEverybody(frame);
                if (!preview)
                    return nullptr;
                (preview->*command)();
                QApplication::processEvents();
                // The dialog is looked for among the preview's children by object name and must be
                // visible. It is returned only once it is the active window, because later checks
                // send keys to it.
                for (auto* dialog : preview->findChildren<QDialog*>())
                    if (dialog->isVisible() && dialog->objectName() == name)
                        return QTest::qWaitForWindowActive(dialog) ? dialog : nullptr;
                return nullptr;
            };
        };
        // These openings are kept as values because the list rows and the form rows reuse them.
        const auto people =
            list(QStringLiteral("Add Update or Change People"), QStringLiteral("BrowsePerson"));
        const auto doctors =
            fromPersonForm(8, QStringLiteral("doctorsButton"), QStringLiteral("BrowseDoctors"));
        const auto plans =
            fromPersonForm(2, QStringLiteral("plansButton"), QStringLiteral("BrowsePlanName"));
        // Topic i belongs to page i+1, in the same order as the sheet's pages.
        const QStringList pageTopics = {QStringLiteral("general information"),
                                        QStringLiteral("emergency contacts"),
                                        QStringLiteral("medical conditions"),
                                        QStringLiteral("medical equipment"),
                                        QStringLiteral("allergies"),
                                        QStringLiteral("other allergies"),
                                        QStringLiteral("immunizations"),
                                        QStringLiteral("doctor visits"),
                                        QStringLiteral("blood pressure monitoring"),
                                        QStringLiteral("blood glucose monitoring")};

        // The frame's F1 opens the help's contents, which the text <contents> stands for.
        QList<Opening> out = {
            {"frame", [](app::MainFrame& frame) -> QWidget* { return &frame; },
             QStringLiteral("<contents>")},
            {"people list", people, QStringLiteral("list people")},
        };
        // Static string literals, because Opening holds the tag as a const char* and QTest::newRow
        // takes it as a C string.
        static const char* const pageTags[] = {
            "person form page 1", "person form page 2", "person form page 3", "person form page 4",
            "person form page 5", "person form page 6", "person form page 7", "person form page 8",
            "person form page 9", "person form page 10"};
        // page is captured by value, so each row opens its own page. Its tag and its topic are
        // both taken from index page-1.
        for (int page = 1; page <= 10; ++page)
            out.append(
                {pageTags[page - 1],
                 [page](app::MainFrame& frame) -> QWidget* { return personForm(frame, page); },
                 pageTopics[page - 1]});
        out += QList<Opening>{
            {"blood pressure form",
             reading(9, QStringLiteral("bloodPressureList"), QStringLiteral("UpdateBloodpre")),
             QStringLiteral("UpdateBloodpre")},
            {"glucose form",
             reading(10, QStringLiteral("glucoseList"), QStringLiteral("UpdateGlucose")),
             QStringLiteral("UpdateGlucose")},
            {"doctors list", doctors, QStringLiteral("list doctors")},
            {"doctor form", formOf(doctors, QStringLiteral("UpdateDoctors")),
             QStringLiteral("update doctors")},
            {"plans list", plans, QStringLiteral("list plan names")},
            {"plan form", formOf(plans, QStringLiteral("UpdatePlanName")),
             QStringLiteral("update plan names")},
            {"trends",
             fromNamedPersonForm(9, QStringLiteral("bloodPressureTrendsButton"),
                                 QStringLiteral("trendsWindow")),
             QStringLiteral("trends")},
            {"medications list",
             fromNamedPersonForm(1, QStringLiteral("medicationsButton"),
                                 QStringLiteral("BrowsePrescripts")),
             QStringLiteral("list medications")},
            {"prescription form",
             formOf(fromNamedPersonForm(1, QStringLiteral("medicationsButton"),
                                        QStringLiteral("BrowsePrescripts")),
                    QStringLiteral("UpdatePrescripts")),
             QStringLiteral("update prescription")},
            {"family history list",
             fromNamedPersonForm(1, QStringLiteral("familyHistoryButton"),
                                 QStringLiteral("BrowseFamilyHistory")),
             QStringLiteral("list family history")},
            {"family history form",
             formOf(fromNamedPersonForm(1, QStringLiteral("familyHistoryButton"),
                                        QStringLiteral("BrowseFamilyHistory")),
                    QStringLiteral("UpdateFamilyHistory")),
             QStringLiteral("update family history")},
            {"settings",
             fromFileMenu(QStringLiteral("&Settings..."), QStringLiteral("settingsWindow")),
             QStringLiteral("settings")},
            {"import readings",
             fromFileMenu(QStringLiteral("&Import Readings..."),
                          QStringLiteral("importReadingsWindow")),
             QStringLiteral("Import Readings")},
            {"export readings",
             fromFileMenu(QStringLiteral("&Export Readings..."),
                          QStringLiteral("exportReadingsWindow")),
             QStringLiteral("Export Readings")},
            {"back up", fromFileMenu(QStringLiteral("&Back Up..."), QStringLiteral("backUpWindow")),
             QStringLiteral("Back Up")},
            {"restore",
             fromFileMenu(QStringLiteral("&Restore..."), QStringLiteral("restoreWindow")),
             QStringLiteral("Restore")},
            {"links",
             [](app::MainFrame& frame) -> QWidget* {
                 // Links sits under the Useful Links menu rather than under Help.
                 choose(frame, QStringLiteral("&Useful Links"), QStringLiteral("Links"));
                 return windowOf(frame, QStringLiteral("linksWindow"));
             },
             QStringLiteral("links")},
            {"about",
             [](app::MainFrame& frame) -> QWidget* {
                 choose(frame, QStringLiteral("&Help"), QStringLiteral("About"));
                 return windowOf(frame, QStringLiteral("aboutWindow"));
             },
             QStringLiteral("Tamberly Series")},
            {"donation",
             [](app::MainFrame& frame) -> QWidget* {
                 choose(frame, QStringLiteral("&Help"), QStringLiteral("Make A Donation"));
                 return windowOf(frame, QStringLiteral("donationWindow"));
             },
             QStringLiteral("donations")},
            {"progress window",
             [](app::MainFrame& frame) -> QWidget* {
                 if (!addPerson(frame, QStringLiteral("Ann Smith")))
                     return nullptr;
                 // Looked at as it opens, before its first batch of records.
                 frame.action(QStringLiteral("&Reports"), QStringLiteral("Kelvora (All)"))
                     ->trigger();
                 // No wait is made here. The window must be visible straight after trigger, or
                 // null is returned.
                 return windowOf(frame, QStringLiteral("progressWindow"));
             },
             QStringLiteral("Report Preview")},
            {"preview", [](app::MainFrame& frame) -> QWidget* { return previewOfEverybody(frame); },
             QStringLiteral("Report Preview")},
            {"pages to print",
             previewDialog(&ui::report::PrintPreview::choosePages,
                           QStringLiteral("pagesToPrintDialog")),
             QStringLiteral("Report Preview")},
            {"jump to a page",
             previewDialog(&ui::report::PrintPreview::jumpToPage,
                           QStringLiteral("jumpToPageDialog")),
             QStringLiteral("Report Preview")},
            {"change display",
             previewDialog(&ui::report::PrintPreview::changeDisplay,
                           QStringLiteral("changeDisplayDialog")),
             QStringLiteral("Report Preview")},
            {"select an output",
             previewDialog(&ui::report::PrintPreview::saveAs, QStringLiteral("selectOutputDialog")),
             QStringLiteral("Report Preview")},
        };
        return out;
    }

    Opening opening(const char* tag) {
        // Linear search by tag. An unknown tag gives an empty Opening whose open is empty and must
        // not be called.
        for (const Opening& o : windows())
            if (qstrcmp(o.tag, tag) == 0)
                return o;
        return {};
    }

    // Each row carries only its index into windows(). The tests fetch it and call windows()[row],
    // which depends on windows() giving the same order every time.
    void windowRows() {
        QTest::addColumn<int>("row");
        const QList<Opening> all = windows();
        for (int i = 0; i < all.size(); ++i)
            QTest::newRow(all[i].tag) << i;
    }

private slots:
    // Every control a user can reach or press carries a name a screen
    // reader says, and no two controls of a window share an Alt letter
    // unless both texts are the program's own.
    void everyControlIsNamedAndEveryLetterIsOwn_data() { windowRows(); }
    void everyControlIsNamedAndEveryLetterIsOwn() {
        QFETCH(int, row);
        run([&](app::MainFrame& frame) {
            // Opening and every check happen inside run, so each row starts from a fresh program
            // with nothing else open.
            QWidget* window = windows()[row].open(frame);
            QVERIFY(window);
            QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(window);
            QVERIFY(iface);
            QStringList unnamed;
            // The path starts at the window's object name, so a failure message names the window
            // as well as the control.
            unnamedControls(iface, window->objectName(), unnamed);
            QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral("\n"))));
            const QStringList clashes = clashingLetters(window);
            QVERIFY2(clashes.isEmpty(), qPrintable(clashes.join(QStringLiteral("\n"))));
        });
    }

    // F1 opens the window's help topic, and on the person form the topic of
    // the page shown.
    void f1OpensTheWindowsHelp_data() { windowRows(); }
    void f1OpensTheWindowsHelp() {
        QFETCH(int, row);
        run([&](app::MainFrame& frame) {
            const Opening opening = windows()[row];
            QWidget* window = opening.open(frame);
            QVERIFY(window);
            // Waits until the keyboard is in the window, so F1 goes to this window rather than to
            // the frame.
            QTRY_VERIFY(keyboardIn(window));
            // Cleared just before the key press, so only the topic opened by F1 counts. Exactly
            // one topic is expected.
            m_help->shown.clear();
            press(Qt::Key_F1);
            QCOMPARE(m_help->shown, QStringList{opening.help});
        });
    }

    // Alt and a letter that the active window uses acts in that window, at
    // the first press; a letter it does not use still opens the frame's menu.
    void aWindowsOwnAltLettersComeFirst_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<int>("letter");
        QTest::addColumn<QString>("outcome");
        // Each outcome is written as "kind: what". The kind is help, window, focus or menu, and it
        // selects the branch of checks in the test.
        QTest::newRow("people list, Alt+H: its Help")
            << "people list" << int(Qt::Key_H) << "help: list people";
        QTest::newRow("people list, Alt+I: its Insert")
            << "people list" << int(Qt::Key_I) << "window: UpdatePersonsName";
        QTest::newRow("people list, Alt+R: the frame's Reports menu")
            << "people list" << int(Qt::Key_R) << "menu: &Reports";
        QTest::newRow("person form, Alt+H: its Help")
            << "person form" << int(Qt::Key_H) << "help: update profile";
        QTest::newRow("person form, Alt+P: Print Health Profile, not the People menu")
            << "stored person form" << int(Qt::Key_P) << "window: printPreview";
        QTest::newRow("preview, Alt+F: its own File menu")
            << "preview" << int(Qt::Key_F) << "menu: fileMenu";
        QTest::newRow("preview, Alt+P: its Page box, not the People menu")
            << "preview" << int(Qt::Key_P) << "focus: pageSpinBox";
        QTest::newRow("people list, Alt+C twice: Change and Close share it, the focus goes round")
            << "stored people list" << int(Qt::Key_C) << "focus: changeButton closeButton";
        QTest::newRow("preview, Alt+W: the frame's Window menu")
            << "preview" << int(Qt::Key_W) << "menu: &Window";
    }
    void aWindowsOwnAltLettersComeFirst() {
        // The window column chooses how to get there. "stored" rows first add a person so the list
        // or form has a record, and every other value opens the preview.
        QFETCH(QString, window);
        QFETCH(int, letter);
        QFETCH(QString, outcome);
        run([&](app::MainFrame& frame) {
            if (window == QStringLiteral("people list")) {
                choose(frame, QStringLiteral("&People"),
                       QStringLiteral("Add Update or Change People"));
                QVERIFY(openList(frame, QStringLiteral("BrowsePerson")));
            } else if (window == QStringLiteral("person form")) {
                QVERIFY(personForm(frame));
            } else if (window == QStringLiteral("stored people list")) {
                QVERIFY(addPerson(frame, QStringLiteral("Ann Smith")));
                // The focus is put on the list's view, so the Alt+C presses start from there
                // rather than from one of the buttons.
                windowOf<ui::ListWindow>(frame, QStringLiteral("BrowsePerson"))
                    ->list()
                    ->view()
                    ->setFocus();
            } else if (window == QStringLiteral("stored person form")) {
                QVERIFY(addPerson(frame, QStringLiteral("Ann Smith")));
                // changeRecord opens the form on the stored person, which shows Print Health
                // Profile for the Alt+P row.
                windowOf<ui::ListWindow>(frame, QStringLiteral("BrowsePerson"))->changeRecord();
                QVERIFY(windowOf(frame, QStringLiteral("UpdatePersonsName")));
            } else {
                QVERIFY(previewOfEverybody(frame));
            }
            // A key press needs a focus widget, so the test waits until one exists before
            // pressing.
            QTRY_VERIFY(QApplication::focusWidget());
            m_help->shown.clear();
            press(letter, Qt::AltModifier);
            // section splits only at the first ": ". "focus: changeButton closeButton" gives the
            // kind "focus" and the rest as a space-separated list of names.
            const QString kind = outcome.section(QStringLiteral(": "), 0, 0);
            const QString what = outcome.section(QStringLiteral(": "), 1);
            if (kind == QStringLiteral("help")) {
                QTRY_COMPARE(m_help->shown, QStringList{what});
            } else if (kind == QStringLiteral("window")) {
                QTRY_VERIFY(windowOf(frame, what));
            } else if (kind == QStringLiteral("focus")) {
                // Each press the next of the controls that share the letter;
                // none is pressed, and the window stays as it was.
                const QStringList names = what.split(QLatin1Char(' '));
                // The first name is checked after the press already made above. Each following
                // name gets one more Alt press, so two names take two presses in total.
                for (qsizetype i = 0; i < names.size(); ++i) {
                    if (i > 0)
                        press(letter, Qt::AltModifier);
                    QTRY_COMPARE(QApplication::focusWidget()->objectName(), names[i]);
                }
                QTest::qWait(200); // a press would have gone off by now
                QVERIFY(!windowOf(frame, QStringLiteral("UpdatePersonsName")));
                QVERIFY(m_help->shown.isEmpty());
            } else {
                // The popup must be a QMenu. The preview's own menu is matched by object name
                // ("fileMenu"), the frame's menus by title ("&Reports").
                QTRY_VERIFY(qobject_cast<QMenu*>(QApplication::activePopupWidget()));
                auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                QVERIFY2(menu->objectName() == what || menu->title() == what,
                         qPrintable(menu->objectName() + QLatin1Char(' ') + menu->title()));
                menu->close();
            }
            // For every kind except menu, no popup may be left open after the press.
            if (kind != QStringLiteral("menu"))
                QVERIFY(!QApplication::activePopupWidget());
        });
    }

    // Ctrl+Tab, Ctrl+Shift+Tab, Ctrl+PgDn and Ctrl+PgUp turn the person
    // form's pages, round from the last to the first, the focus on the
    // first control of the page shown; Tab still jumps on the form's pairs.
    void keysTurnThePersonFormsPages_data() {
        QTest::addColumn<int>("from");           // page, from 1
        QTest::addColumn<QString>("startingAt"); // the control with the focus
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("focus");
        // The modifiers are stored as int, so one column holds none, Ctrl or Ctrl+Shift and the
        // test converts it back.
        const int ctrl = int(Qt::ControlModifier);
        const int ctrlShift = int(Qt::ControlModifier | Qt::ShiftModifier);
        QTest::newRow("Ctrl+Tab on page 1")
            << 1 << "personsNameEdit" << int(Qt::Key_Tab) << ctrl << 2 << "primaryContactNameEdit";
        QTest::newRow("Ctrl+PgDn on page 2")
            << 2 << "primaryContactPhoneEdit" << int(Qt::Key_PageDown) << ctrl << 3
            << "alzheimersDiseaseCheckBox";
        QTest::newRow("Ctrl+Shift+Tab on page 3") << 3 << "anemiaCheckBox" << int(Qt::Key_Backtab)
                                                  << ctrlShift << 2 << "primaryContactNameEdit";
        // These two rows check the wrap-around: back from page 1 lands on page 10, and forward
        // from page 10 lands on page 1.
        QTest::newRow("Ctrl+PgUp on page 1 goes round to page 10")
            << 1 << "cityEdit" << int(Qt::Key_PageUp) << ctrl << 10 << "listView";
        QTest::newRow("Ctrl+Tab on page 10 goes round to page 1")
            << 10 << "listView" << int(Qt::Key_Tab) << ctrl << 1 << "personsNameEdit";
        QTest::newRow("Ctrl+Tab from the memo on page 6")
            << 6 << "memoTextEdit" << int(Qt::Key_Tab) << ctrl << 7 << "imm1Edit";
        QTest::newRow("Ctrl+Tab from a doctor's name on page 8")
            << 8 << "drVisitName3ComboBox" << int(Qt::Key_Tab) << ctrl << 9 << "listView";
        QTest::newRow("Ctrl+Tab from OK")
            << 4 << "okButton" << int(Qt::Key_Tab) << ctrl << 5 << "foodAllergy1Edit";
        // Without any modifier, Tab from the last control of page 1 still moves on to page 2.
        QTest::newRow("Tab from the last option of page 1 still jumps")
            << 1 << "SurvivingSpouseRadioButton" << int(Qt::Key_Tab) << 0 << 2
            << "primaryContactNameEdit";
    }
    void keysTurnThePersonFormsPages() {
        QFETCH(int, from);
        QFETCH(QString, startingAt);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, to);
        QFETCH(QString, focus);
        run([&](app::MainFrame& frame) {
            // Another window open beside it: Ctrl+Tab stays in the form.
            choose(frame, QStringLiteral("&Useful Links"), QStringLiteral("Links"));
            ui::FormWindow* form = personForm(frame, from);
            QVERIFY(form);
            // The page is searched first. Controls below the pages, such as okButton, are only
            // found on the form as a whole.
            QWidget* start = form->sheet()->widget(from - 1)->findChild<QWidget*>(startingAt);
            if (!start)
                start = form->findChild<QWidget*>(startingAt); // below the pages
            QVERIFY(start);
            // A radio button is checked before it gets the focus, so it is the member of its group
            // that holds the keyboard focus.
            if (auto* option = qobject_cast<QRadioButton*>(start))
                option->setChecked(true);
            start->setFocus();
            // The focus may sit on a child of the starting control, for example the entry inside a
            // drop-down.
            QTRY_VERIFY(start->hasFocus() || start->isAncestorOf(QApplication::focusWidget()));
            QCOMPARE(form->sheet()->currentIndex(), from - 1);
            press(key, Qt::KeyboardModifiers(modifiers));
            // The page is compared right after the press, with no wait, so the page change must
            // happen while the key is handled.
            QCOMPARE(form->sheet()->currentIndex(), to - 1);
            QWidget* now = QApplication::focusWidget();
            QVERIFY(now);
            QWidget* expected = form->sheet()->widget(to - 1)->findChild<QWidget*>(focus);
            QVERIFY2(expected, qPrintable(focus));
            // Passes when the focus is on the expected control, inside it, or on a widget that
            // contains it.
            QVERIFY2(now == expected || expected->isAncestorOf(now) || now->isAncestorOf(expected),
                     qPrintable(now->objectName()));
            // The form's sub-window must still be the active one, so Ctrl+Tab did not switch the
            // frame to the Links window opened beside it.
            QCOMPARE(frame.mdiArea()->activeSubWindow(),
                     subOf(frame, QStringLiteral("UpdatePersonsName")));
        });
    }

    // Tab goes through a page's controls in the form's declared order.
    void tabFollowsThePagesOrder_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<QStringList>("order");
        // Builds each control's object name from its field and a suffix, through the form's own
        // naming function.
        auto names = [](std::initializer_list<Field> fields, const char* suffix) {
            QStringList out;
            for (const Field& f : fields)
                out << ui::objectNameFor(f, suffix);
            return out;
        };
        QTest::newRow("3) Medical Conditions") << 3
                                               << names({PER::ALZHEIMERSDISEASE,
                                                         PER::ANEMIA,
                                                         PER::CORONARYARTERYDISEASE,
                                                         PER::HYPERTENSION,
                                                         PER::NOKNOWNMEDICALCONDITIONS,
                                                         PER::HIV_AIDS,
                                                         PER::ANGINA,
                                                         PER::CYSTICFIBROSIS,
                                                         PER::HYPOGLYCEMIA,
                                                         PER::HEADACHES,
                                                         PER::STROKE,
                                                         PER::ARTHRITIS,
                                                         PER::DIABETES,
                                                         PER::HYPOTHYROIDISM,
                                                         PER::EMPHYSEMA,
                                                         PER::IMMUNOSUPRESSED,
                                                         PER::ASTHMA,
                                                         PER::ATRIALFIBRILATION,
                                                         PER::EPILEPSY,
                                                         PER::MALARIA,
                                                         PER::AUTISM,
                                                         PER::GLAUCOMA,
                                                         PER::MUSCULARDYSTROPHY,
                                                         PER::AUTOIMMUNEDISORDER,
                                                         PER::HEARINGIMPAIRED,
                                                         PER::MYOCARDIALINFARCTION,
                                                         PER::CHRONICOBSTRUCTIVEPULMONARYDISEASE,
                                                         PER::HEMODIALYSIS,
                                                         PER::ORGANTRANSPLANT,
                                                         PER::CONGESTIVEHEARTFAILURE,
                                                         PER::HEMOPHILIA_VWD_OTHERBLOODDISORDERS,
                                                         PER::PULMONARYARTERIALHYPERTENSION,
                                                         PER::SEIZUREDISORDER},
                                                        "CheckBox");
        QTest::newRow("5) Drug and Food Allergies")
            << 5
            << names({PER::FOODALLERGY1, PER::DRUGALLERGY1, PER::FOODALLERGY2, PER::FOODALLERGY3,
                      PER::FOODALLERGY4, PER::FOODALLERGY5, PER::DRUGALLERGY2, PER::DRUGALLERGY3,
                      PER::DRUGALLERGY4, PER::DRUGALLERGY5},
                     "Edit");
        QStringList visits;
        auto line = [](int n, const char* part) {
            // The first letter picks the first visit's field for name, date or purpose, and visit
            // n is that field plus n-1. For example, line(3, "date") is DRVISITDATE1.index+2 with
            // the suffix Edit.
            const int base = part[0] == 'n'   ? PER::DRVISITNAME1.index
                             : part[0] == 'd' ? PER::DRVISITDATE1.index
                                              : PER::DRVISITPURPOSE1.index;
            return ui::objectNameFor(Field{storage::TableId::PersonsName, base + n - 1},
                                     part[0] == 'n' ? "ComboBox" : "Edit");
        };
        // Visits 1 to 8 go name, date, purpose. Visits 9 and 10 follow their own order, with the
        // two buttons placed among them.
        for (int n = 1; n <= 8; ++n)
            visits << line(n, "name") << line(n, "date") << line(n, "purpose");
        visits << line(9, "date") << line(9, "purpose") << line(9, "name") << line(10, "date")
               << line(10, "purpose") << QStringLiteral("doctorsButton") << line(10, "name")
               << QStringLiteral("pushDownButton");
        QTest::newRow("8) Doctors Visits") << 8 << visits;
    }
    void tabFollowsThePagesOrder() {
        QFETCH(int, page);
        QFETCH(QStringList, order);
        run([&](app::MainFrame& frame) {
            ui::FormWindow* form = personForm(frame, page);
            QVERIFY(form);
            // The chain starts at the first name in the list, wherever on the page that control
            // sits.
            QWidget* first = form->findChild<QWidget*>(order.first());
            first->setFocus();
            QTRY_VERIFY(first->hasFocus() || first->isAncestorOf(QApplication::focusWidget()));
            // Tab through the page, then Shift+Tab back; Down and Up where
            // every control is an entry or a check box.
            const bool arrows = page != 8;
            // Pass 0 is Tab, pass 1 is Shift+Tab, pass 2 is Down and pass 3 is Up. Each backward
            // pass starts where the forward pass ended, so it should see the order reversed.
            for (int pass = 0; pass < (arrows ? 4 : 2); ++pass) {
                const bool forward = pass % 2 == 0;
                QStringList went;
                for (int i = 0; i < order.size(); ++i) {
                    // The focus is read before each key, and no key follows the last read. n
                    // controls therefore take n-1 presses.
                    QWidget* now = QApplication::focusWidget();
                    // The entry of a drop-down counts as the drop-down.
                    while (now && now->parentWidget() &&
                           qobject_cast<QComboBox*>(now->parentWidget()))
                        now = now->parentWidget();
                    went << (now ? now->objectName() : QString());
                    if (i + 1 < order.size()) {
                        if (pass < 2)
                            press(forward ? Qt::Key_Tab : Qt::Key_Backtab,
                                  forward ? Qt::NoModifier : Qt::ShiftModifier);
                        else
                            press(forward ? Qt::Key_Down : Qt::Key_Up);
                    }
                }
                QStringList expected = order;
                if (!forward)
                    std::reverse(expected.begin(), expected.end());
                // Each pass is compared as a whole, so the failure message shows the full path the
                // focus took.
                QCOMPARE(went, expected);
            }
        });
    }

    // Tab goes round every button of an information window and comes back
    // to the first, never resting on the window itself.
    void tabGoesRoundAnInformationWindow_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QStringList>("order");
        QTest::newRow("about") << "About"
                               << "aboutWindow"
                               << QStringList{QStringLiteral("aboutDataFolderEdit"),
                                              QStringLiteral("aboutCopyPathButton"),
                                              QStringLiteral("aboutCloseButton")};
        QTest::newRow("links") << "Links"
                               << "linksWindow"
                               << QStringList{QStringLiteral("linksMedicareButton"),
                                              QStringLiteral("linksMedlinePlusButton"),
                                              QStringLiteral("linksConsumerButton"),
                                              QStringLiteral("linksPediatricsButton"),
                                              QStringLiteral("linksSeniorsButton"),
                                              QStringLiteral("linksAdultsButton"),
                                              QStringLiteral("linksCopyUrlsButton"),
                                              QStringLiteral("linksUpdatedLinksButton"),
                                              QStringLiteral("linksCloseButton")};
        QTest::newRow("donation") << "Make A Donation"
                                  << "donationWindow"
                                  << QStringList{QStringLiteral("donationHelpButton"),
                                                 QStringLiteral("donationMakeDonationButton"),
                                                 QStringLiteral("donationCancelButton")};
    }
    void tabGoesRoundAnInformationWindow() {
        QFETCH(QString, entry);
        QFETCH(QString, window);
        QFETCH(QStringList, order);
        run([&](app::MainFrame& frame) {
            // Beside another window, as the user works.
            choose(frame, QStringLiteral("&People"), QStringLiteral("Add Update or Change People"));
            choose(frame,
                   entry == QStringLiteral("Links") ? QStringLiteral("&Useful Links")
                                                    : QStringLiteral("&Help"),
                   entry);
            QWidget* w = windowOf(frame, window);
            QVERIFY(w);
            QTRY_VERIFY(keyboardIn(w));
            // 2n+1 presses in each direction take the focus round the buttons more than twice.
            const qsizetype n = order.size();
            for (bool forward : {true, false}) {
                QStringList went;
                for (qsizetype i = 0; i < 2 * n + 1; ++i) {
                    press(forward ? Qt::Key_Tab : Qt::Key_Backtab,
                          forward ? Qt::NoModifier : Qt::ShiftModifier);
                    QWidget* now = QApplication::focusWidget();
                    went << (now ? now->objectName() : QString());
                }
                // Wherever it starts, round the buttons in their order.
                const qsizetype start = order.indexOf(went.first());
                QVERIFY2(start >= 0, qPrintable(went.join(QLatin1Char(' '))));
                QStringList expected;
                for (qsizetype i = 0; i < went.size(); ++i)
                    expected << order[((forward ? start + i : start - i) % n + n) % n];
                QCOMPARE(went, expected);
            }
        });
    }

    // Escape closes the information windows, as it does a dialog; a list
    // stays open.
    void escapeClosesADialog_data() {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("window");
        QTest::addColumn<bool>("closes");
        QTest::newRow("about") << "&Help"
                               << "About"
                               << "aboutWindow" << true;
        QTest::newRow("donation") << "&Help"
                                  << "Make A Donation"
                                  << "donationWindow" << true;
        QTest::newRow("links") << "&Useful Links"
                               << "Links"
                               << "linksWindow" << true;
        QTest::newRow("people list") << "&People"
                                     << "Add Update or Change People"
                                     << "BrowsePerson" << false;
    }
    void escapeClosesADialog() {
        QFETCH(QString, menu);
        QFETCH(QString, entry);
        QFETCH(QString, window);
        QFETCH(bool, closes);
        run([&](app::MainFrame& frame) {
            choose(frame, menu, entry);
            QTRY_VERIFY(windowOf(frame, window));
            // Escape must go to the window being tested, so the focus has to be inside it before
            // the key is pressed.
            QTRY_VERIFY(QApplication::focusWidget() &&
                        windowOf(frame, window)->isAncestorOf(QApplication::focusWidget()));
            // processEvents lets the close happen before the check. A list that must stay open is
            // checked once, with no retry.
            press(Qt::Key_Escape);
            QApplication::processEvents();
            if (closes)
                QTRY_VERIFY(!windowOf(frame, window));
            else
                QVERIFY(windowOf(frame, window));
        });
    }

    // The three lists are tables to a screen reader, named, with their
    // columns and rows, and the highlighted row is the one it reads, also
    // when the highlight moves past the rows in view.
    void aListIsATableWithItsCurrentRow_data() {
        QTest::addColumn<QString>("procedure");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("headers");
        QTest::newRow("people") << "BrowsePerson"
                                << "List People"
                                << QStringList{QStringLiteral("Name"),
                                               QStringLiteral("Street Address")};
        QTest::newRow("doctors") << "BrowseDoctors"
                                 << "List Doctors"
                                 << QStringList{QStringLiteral("Doctors Name"),
                                                QStringLiteral("Phone Number")};
        QTest::newRow("plans") << "BrowsePlanName"
                               << "List the Plan Name" << QStringList{QStringLiteral("Plan Name")};
    }
    void aListIsATableWithItsCurrentRow() {
        QFETCH(QString, procedure);
        QFETCH(QString, name);
        QFETCH(QStringList, headers);
        run([&](app::MainFrame& frame) {
            // More records than the list shows, added through the list's form.
            const char* tag = procedure == QStringLiteral("BrowsePerson")    ? "people list"
                              : procedure == QStringLiteral("BrowseDoctors") ? "doctors list"
                                                                             : "plans list";
            // The other lists' forms take their procedure name with Browse replaced by Update, so
            // BrowseDoctors gives UpdateDoctors. The people list's form has its own name.
            const QString formName = procedure == QStringLiteral("BrowsePerson")
                                         ? QStringLiteral("UpdatePersonsName")
                                         : QString(procedure).replace(QStringLiteral("Browse"),
                                                                      QStringLiteral("Update"));
            auto* list = qobject_cast<ui::ListWindow*>(opening(tag).open(frame));
            QVERIFY(list);
            // Three more records than the list model's capacity, so the walk down goes past the
            // rows the list holds at once. With a capacity of 10 there are 13 records, Name 00 to
            // Name 12.
            const int records = list->list()->model()->capacity() + 3;
            for (int i = 0; i < records; ++i) {
                list->insertRecord();
                auto* f = windowOf<ui::FormWindow>(frame, formName);
                QVERIFY(f);
                // The record's name goes into the first line edit among the form's bindings, in
                // binding order.
                QLineEdit* first = nullptr;
                for (const ui::FieldBinding& b : f->bindings())
                    if ((first = qobject_cast<QLineEdit*>(b.control)))
                        break;
                // Padding to two digits keeps the text order of the names the same as their
                // numbers for i below 100.
                first->setText(QStringLiteral("Name %1").arg(i, 2, 10, QLatin1Char('0')));
                for (auto* option : f->findChildren<QRadioButton*>())
                    if (option->text() == QStringLiteral("F") ||
                        option->text() == QStringLiteral("Single"))
                        option->click();
                f->okButton()->click();
                QTRY_VERIFY(!windowOf(frame, formName));
            }
            QTableView* view = list->list()->view();
            // Shows the list from its start, so the walk begins on the first record.
            list->list()->showFromStart();
            view->setFocus();
            QTRY_VERIFY(view->hasFocus());
            QAccessibleInterface* table = QAccessible::queryAccessibleInterface(view);
            QVERIFY(table);
            QCOMPARE(table->role(), QAccessible::Table);
            QCOMPARE(table->text(QAccessible::Name), name);
            QAccessibleTableInterface* cells = table->tableInterface();
            QVERIFY(cells);
            // The list may have more columns than are named here; only the first headers.size()
            // descriptions are compared.
            QVERIFY(cells->columnCount() >= headers.size());
            for (int c = 0; c < headers.size(); ++c)
                QCOMPARE(cells->columnDescription(c), headers[c]);
            // Down to the last record, one key at a time, past the rows in view.
            for (int i = 0; i < records; ++i) {
                const QString expected = QStringLiteral("Name %1").arg(i, 2, 10, QLatin1Char('0'));
                // The focused child is read again at each step. It must carry row i's name and be
                // selected, with exactly one row selected.
                QAccessibleInterface* focused = table->focusChild();
                QVERIFY2(focused, qPrintable(expected));
                QCOMPARE(focused->text(QAccessible::Name), expected);
                QAccessibleTableCellInterface* cell = focused->tableCellInterface();
                QVERIFY(cell);
                QVERIFY(cell->isSelected());
                QCOMPARE(cells->selectedRowCount(), 1);
                if (i + 1 < records)
                    press(Qt::Key_Down);
            }
        });
    }
};

// Creates the QApplication that the widgets and the accessibility checks need, then runs every
// slot of AccessTest.
QTEST_MAIN(AccessTest)
#include "tst_access.moc"
