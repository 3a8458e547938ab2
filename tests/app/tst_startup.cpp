// Start-up and shut-down as a user meets them: the frame opens with its
// caption, icon and whole menu, the drag-full-windows setting is off while
// the program runs and back as it was after a normal exit, PRESCRIP is
// created once the frame shows, the menu starts its windows side by side without waiting, and
// the settings store is shut down.
#include "MemorySettingsStore.h"
#include "RecordingHelp.h"
#include "RecordingShell.h"
#include "ScriptedPresenter.h"
#include "TempWorkDir.h"
#include "app/MainFrame.h"
#include "app/Startup.h"
#include "exchange/Backup.h"
#include "reference/Reference.h"
#include "storage/Fields.h"
#include "ui/form/FormWindow.h"
#include "ui/list/ListWindow.h"
#include "ui/AppState.h"
#include "ui/WindowContext.h"
#include "ui/report/PrintPreview.h"
#include "ui/report/ReportRun.h"

#include <QApplication>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

using namespace kelvora;

namespace {

// Gives the menu-bar titles in order, with their '&' mnemonic markers kept.
QStringList menuTitles(QMainWindow& frame) {
    QStringList out;
    for (QAction* a : frame.menuBar()->actions())
        out << a->text();
    return out;
}

// Gives each entry as "text|status tip" and each separator as "-". An entry without a status tip
// ends in "|". A title that matches no menu gives an empty list.
QStringList entries(QMainWindow& frame, const QString& menu) {
    QStringList out;
    for (QAction* a : frame.menuBar()->actions())
        if (a->text() == menu)
            for (QAction* e : a->menu()->actions())
                out << (e->isSeparator() ? QStringLiteral("-") : e->text() + QLatin1Char('|') + e->statusTip());
    return out;
}

// Sorted, so the comparison does not depend on the order in which the windows were opened or
// arranged.
QStringList windowTitles(QMdiArea* area) {
    QStringList out;
    for (QMdiSubWindow* s : area->subWindowList())
        out << s->widget()->windowTitle();
    out.sort();
    return out;
}

} // namespace

// What outlives a run: the doubles themselves belong to the program and go
// with it, so they report here.
struct Outside {
    // The desktop setting's current value. It is read and written through the double and kept
    // after the run.
    bool dragOn = false;
    // One element for each call to set the setting, in call order, so "never touched" shows as an
    // empty list.
    QList<bool> dragChanges;
    // Counts calls to the store's shutdown. The test expects none while running and exactly one
    // after the exit.
    int shutdowns = 0;
};

// Keeps the desktop setting in an Outside, so the test can still read it after the program has
// destroyed this double. Every change is reported as successful.
class OutsideDesktop final : public platform::DesktopSetting {
public:
    explicit OutsideDesktop(Outside& o)
        : m_o(o) {}
    bool dragFullWindows() const override { return m_o.dragOn; }
    bool setDragFullWindows(bool on) override {
        m_o.dragChanges.append(on);
        m_o.dragOn = on;
        return true;
    }

private:
    // The Outside must outlive the program run. The tests keep it as a local of the test function,
    // which holds while run is on the stack.
    Outside& m_o;
};

// Stores nothing: every value reads as an empty string and there are no sections. Only shutdown
// leaves a trace.
class OutsideSettings final : public platform::SettingsStore {
public:
    explicit OutsideSettings(Outside& o)
        : m_o(o) {}
    QString value(const QString&, const QString&) const override { return {}; }
    void setValue(const QString&, const QString&, const QString&) override {}
    void remove(const QString&, const QString&) override {}
    QStringList sections() const override { return {}; }
    void shutdown() override { ++m_o.shutdowns; }

private:
    Outside& m_o;
};

class StartupTest : public QObject {
    Q_OBJECT

    std::shared_ptr<test::ScriptedPresenter> m_presenter;

    // Runs the program; `inside` drives the frame, which is closed after it.
    // `settings` stands for the user's settings store when given.
    void run(Outside& outside, const QStringList& installed, const std::function<void(app::MainFrame&)>& inside,
             std::unique_ptr<platform::SettingsStore> settings = {}) {
        // Program names inserted here are reported as installed. menuEntriesStartWindowsSideBySide
        // passes two, and the frame then shows a menu to start them.
        auto shell = std::make_unique<test::RecordingShell>();
        for (const QString& p : installed)
            shell->installedPrograms.insert(p);
        app::StartupParts parts;
        // Kept as a member so test bodies can queue answers and read the messages shown. A new one
        // is made for each run.
        m_presenter = std::make_shared<test::ScriptedPresenter>();
        parts.presenter = m_presenter;
        parts.desktop = std::make_unique<OutsideDesktop>(outside);
        // Without a store given, the run uses the double that only counts shutdowns.
        parts.settings = settings ? std::move(settings) : std::make_unique<OutsideSettings>(outside);
        parts.shell = std::move(shell);
        parts.help = std::make_unique<test::RecordingHelp>();
        bool ran = false;
        // Runs once the frame is shown. Closing the frame afterwards is what lets runKelvora
        // return. The captures by reference stay valid because runKelvora returns before run does.
        parts.frameShown = [&](app::MainFrame& frame) {
            ran = true;
            inside(frame);
            frame.close();
        };
        QCOMPARE(app::runKelvora(std::move(parts)), 0);
        // Without this, a run that never showed the frame would pass without checking anything.
        QVERIFY(ran);
    }

private slots:
    // Settings damaged or edited by hand are read as their defaults and
    // written back clean when the program starts.
    void startUpCleansTheSettings() {
        // The data files are made under relative names in the working directory.
        // theFrameAndItsMenu finds PRESCRIP.db both by its relative name and inside dir.
        test::TempWorkDir dir;
        Outside outside;
        auto settings = std::make_unique<test::MemorySettingsStore>();
        // The pointer is kept because the store moves into the program. It is read only inside the
        // callback, while the program still owns the store.
        test::MemorySettingsStore* store = settings.get();
        // A negative width, a Maximize value the program cannot read and a link to a non-web
        // address are damaged values. The height of 480 is valid.
        store->setValue(QStringLiteral("_PreviewWindow_"), QStringLiteral("Width"), QStringLiteral("-400"));
        store->setValue(QStringLiteral("_PreviewWindow_"), QStringLiteral("Maximize"), QStringLiteral("\x01\x7f"));
        store->setValue(QStringLiteral("Links"), QStringLiteral("Medicare"), QStringLiteral("javascript:alert(1)"));
        store->setValue(QStringLiteral("_PreviewWindow_"), QStringLiteral("Height"), QStringLiteral("480"));
        QStringList seen;
        run(
            outside, {},
            [&](app::MainFrame&) {
                // Read while the frame is shown, so the start-up clean-up has already been written
                // back.
                seen = {store->value(QStringLiteral("_PreviewWindow_"), QStringLiteral("Width")),
                        store->value(QStringLiteral("_PreviewWindow_"), QStringLiteral("Maximize")),
                        store->value(QStringLiteral("Links"), QStringLiteral("Medicare")),
                        store->value(QStringLiteral("_PreviewWindow_"), QStringLiteral("Height"))};
            },
            std::move(settings));
        // The bad width is removed and reads empty, Maximize is written as "No", and the link is
        // reset to its default address. The valid height stays 480.
        QCOMPARE(seen, (QStringList{QString(), QStringLiteral("No"), QStringLiteral("https://www.medicare.gov/"),
                                    QStringLiteral("480")}));
    }

    // Each row gives the setting at start and the expected sequence of calls that set it.
    void dragSetting_data() {
        QTest::addColumn<bool>("initiallyOn");
        QTest::addColumn<QList<bool>>("changes");
        QTest::newRow("setting on: off while running, on again after") << true << QList<bool>{false, true};
        QTest::newRow("setting off: never touched") << false << QList<bool>{};
    }
    // With the setting on, the program turns it off once while running and on again at exit. With
    // it off, no call is made at all.
    void dragSetting() {
        QFETCH(bool, initiallyOn);
        QFETCH(QList<bool>, changes);
        test::TempWorkDir dir;
        Outside outside;
        outside.dragOn = initiallyOn;
        // These start values fail the checks below if the callback never ran.
        bool onWhileRunning = true;
        int shutdownsWhileRunning = -1;
        run(outside, {}, [&](app::MainFrame&) {
            onWhileRunning = outside.dragOn;
            shutdownsWhileRunning = outside.shutdowns;
        });
        QVERIFY(!onWhileRunning);
        QCOMPARE(outside.dragChanges, changes);
        QCOMPARE(outside.dragOn, initiallyOn);
        // The store is shut down only after the frame has closed, and exactly once.
        QCOMPARE(shutdownsWhileRunning, 0);
        QCOMPARE(outside.shutdowns, 1);
    }

    void theFrameAndItsMenu() {
        test::TempWorkDir dir;
        Outside outside;
        run(outside, {}, [&](app::MainFrame& frame) {
            // Compared exactly, including the double space and the trademark sign.
            QCOMPARE(frame.windowTitle(), QStringLiteral("Tamberly Series:  Kelvora\u2122"));
            QVERIFY(!frame.windowIcon().isNull());
            QCOMPARE(ui::AppState::instance()->helpFile(), QStringLiteral("profile"));
            // No person is chosen when the program starts, so the name is empty.
            QCOMPARE(ui::AppState::instance()->personName(), QString());
            QVERIFY(ui::AppState::instance()->disclaimer().startsWith(
                QStringLiteral("Brenmoor does not provide medical advice")));
            // Without the companion programs there is no menu to start them.
            QCOMPARE(menuTitles(frame), (QStringList{QStringLiteral("&File"), QStringLiteral("&Edit"),
                                                     QStringLiteral("&People"), QStringLiteral("&Reports"),
                                                     QStringLiteral("&Window"), QStringLiteral("&Help"),
                                                     QStringLiteral("&Useful Links")}));
            // Separators show as "-". Each entry's status tip follows the '|'.
            QCOMPARE(entries(frame, QStringLiteral("&File")),
                     (QStringList{QStringLiteral("&Print Setup ...|Setup printer"),
                                  QStringLiteral("&Check and Repair Data Files...|Check every data file and repair what is damaged"),
                                  QStringLiteral("&Settings...|Change how the program shows and prints"),
                                  QStringLiteral("-"),
                                  QStringLiteral("&Import Readings...|Import blood-pressure and glucose readings from a CSV file"),
                                  QStringLiteral("&Export Readings...|Write readings to a CSV file"),
                                  QStringLiteral("&Back Up...|Write the household's data to one backup file"),
                                  QStringLiteral("&Restore...|Replace the household's data by a backup's"),
                                  QStringLiteral("-"), QStringLiteral("E&xit|Exit this application")}));
            QCOMPARE(entries(frame, QStringLiteral("&Edit")),
                     (QStringList{QStringLiteral("Cu&t|Cut Selection To Clipboard"),
                                  QStringLiteral("&Copy|Copy Selection To Clipboard"),
                                  QStringLiteral("&Paste|Paste From Clipboard")}));
            QCOMPARE(entries(frame, QStringLiteral("&Window")),
                     (QStringList{QStringLiteral("T&ile|Arrange multiple opened windows"),
                                  QStringLiteral("&Cascade|Arrange multiple opened windows"),
                                  QStringLiteral("&Arrange Icons|Arrange the icons for minimized windows")}));
            QCOMPARE(entries(frame, QStringLiteral("&Help")),
                     (QStringList{QStringLiteral("&Contents|View the contents of the help file"),
                                  QStringLiteral("&Search for Help On...|Search for help on a subject"),
                                  QStringLiteral("&How to Use Help|Provides general instructions on using help"),
                                  QStringLiteral("Make A Donation|"), QStringLiteral("Tamberly Series|"),
                                  QStringLiteral("About|")}));
            QCOMPARE(entries(frame, QStringLiteral("&People")),
                     (QStringList{QStringLiteral("Add Update or Change People|"),
                                  QStringLiteral("Medications|")}));
            QCOMPARE(entries(frame, QStringLiteral("&Reports")),
                     (QStringList{QStringLiteral("Kelvora (All)|"),
                                  QStringLiteral("&Summary for the Doctor|Print a summary of the "
                                                 "current person for the doctor")}));
            QCOMPARE(entries(frame, QStringLiteral("&Useful Links")), QStringList{QStringLiteral("Links|")});
            // Made once the frame is on the screen, which does not wait for it.
            QTRY_VERIFY(QFile::exists(QStringLiteral("PRESCRIP.db")));
        });
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("PRESCRIP.db"))));
        // Starting and closing the program does not make support.db.
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("support.db"))));
    }

    // Closing the program with a form holding changes asks first; No keeps
    // the program open with the form, Yes closes the form, then its list.
    void closingAsksBeforeLosingAFormsChanges() {
        test::TempWorkDir dir;
        Outside outside;
        run(outside, {}, [&](app::MainFrame& frame) {
            // Opens the doctors list as the first window inside the frame.
            reference::startBrowseDoctors();
            auto* list = qobject_cast<ui::ListWindow*>(frame.mdiArea()->subWindowList().value(0)->widget());
            QVERIFY(list);
            // Adding a record opens its form as the second window.
            list->insertRecord();
            QCOMPARE(frame.mdiArea()->subWindowList().size(), 2);
            auto* form = qobject_cast<ui::FormWindow*>(frame.mdiArea()->subWindowList().value(1)->widget());
            QVERIFY(form);
            // Loading a named record gives the form changes that have not been saved.
            form->bindings().first().load([] {
                storage::Record r(storage::TableId::Doctors);
                r.setText(storage::DOC::DOCTORSNAME, QStringLiteral("Dr Unsaved"));
                return r;
            }());
            // The presenter answers its next question with the queued answer. No makes frame.close
            // return false.
            m_presenter->answerNext(ui::Answer::No);
            QVERIFY(!frame.close());
            // The presenter records the number of each message it shows. One question, numbered
            // 10, was asked.
            QCOMPARE(m_presenter->numbers(), QList<int>{10});
            QVERIFY(form->isVisible());
            // Queued for the close that run makes after this callback returns.
            m_presenter->answerNext(ui::Answer::Yes); // for the close that ends the run
        });
        // The second 10 is the question asked by that closing close.
        QCOMPARE(m_presenter->numbers(), (QList<int>{10, 10}));
    }

    // File > Restore... with a list holding the file open: the list closes,
    // the backup's files take the data files' place, and the frame holds
    // PRESCRIP open again.
    void restoreReplacesTheDataUnderOpenWindows() {
        test::TempWorkDir dir;
        // The archive is kept outside the working directory, so the folder being backed up does
        // not hold it.
        QTemporaryDir elsewhere;
        const QString archive = elsewhere.filePath(QStringLiteral("family.zip"));
        Outside outside;
        run(outside, {}, [&](app::MainFrame& frame) {
            // Each call opens a context of its own and closes the relation at the end, so no file
            // is left open for the restore.
            auto addDoctors = [](int count) {
                ui::WindowContext context(ui::AppState::instance()->errors());
                auto& relation = context.relation(storage::TableId::Doctors);
                QVERIFY(relation.open());
                for (int i = 0; i < count; ++i) {
                    // Each record is primed, then named, then inserted. The names are Dr 0, Dr 1
                    // and so on.
                    context.table(storage::TableId::Doctors).prime();
                    context.buffer(storage::TableId::Doctors)
                        .setText(storage::DOC::DOCTORSNAME, QStringLiteral("Dr %1").arg(i));
                    QCOMPARE(relation.insert(), storage::WriteResult::Done);
                }
                relation.close();
            };
            // Returns -1 when the relation cannot open. QVERIFY cannot be used here, because it
            // returns without a value.
            auto doctors = [] {
                ui::WindowContext context(ui::AppState::instance()->errors());
                auto& relation = context.relation(storage::TableId::Doctors);
                if (!relation.open())
                    return qint64(-1);
                const qint64 n = context.table(storage::TableId::Doctors).count();
                relation.close();
                return n;
            };
            // Two doctors are in the backup and three more are added after it. Five before the
            // restore and two after it show the backup's data took their place.
            addDoctors(2);
            QVERIFY(exchange::writeBackup({.dataFolder = QDir::currentPath(), .userSettingsFiles = {},
                                           .programVersion = QStringLiteral("1"),
                                           .now = QDateTime::currentDateTime()},
                                          archive)
                        .written);
            addDoctors(3);
            reference::startBrowseDoctors();
            // The list holds the doctors file open while the restore runs.
            QCOMPARE(frame.mdiArea()->subWindowList().size(), 1);

            frame.action(QStringLiteral("&File"), QStringLiteral("&Restore..."))->trigger();
            // The restore window opens beside the list, as the second window.
            QMdiSubWindow* sub = frame.mdiArea()->subWindowList().value(1);
            QVERIFY(sub);
            QWidget* restore = sub->widget();
            QCOMPARE(restore->objectName(), QStringLiteral("restoreWindow"));
            auto* name = restore->findChild<QLineEdit*>(QStringLiteral("restoreFileEdit"));
            // Typed keys reach the field only when the frame and its sub-window are active.
            QApplication::setActiveWindow(&frame);
            QVERIFY(QTest::qWaitForWindowActive(&frame));
            frame.mdiArea()->setActiveSubWindow(sub);
            name->setFocus();
            QTest::keyClicks(name, archive);
            // Tab leaves the field, and the button is then expected to be enabled.
            QTest::keyClick(name, Qt::Key_Tab);
            auto* button = restore->findChild<QPushButton*>(QStringLiteral("restoreButton"));
            QVERIFY(button->isEnabled());
            // Yes answers the restore's confirmation. The second message shown is its result.
            m_presenter->answerNext(ui::Answer::Yes);
            QTest::mouseClick(button, Qt::LeftButton);
            QTRY_VERIFY(m_presenter->shown.size() == 2);
            QVERIFY2(m_presenter->last().text.startsWith(QStringLiteral("The household's data is now the backup's")),
                     qPrintable(m_presenter->last().text));
            // Both the list and the restore window are closed once the data is replaced.
            QVERIFY(frame.mdiArea()->subWindowList().isEmpty());
            QCOMPARE(doctors(), 2);
            // The support files replaced by the restore are kept under names matching this
            // pattern.
            QVERIFY(!QDir::current().entryList({QStringLiteral("support before restore *.db")}).isEmpty());
            QVERIFY(QFile::exists(QStringLiteral("PRESCRIP.db")));
        });
    }

    // "Kelvora (All)" prints everybody's profile on a context of its own:
    // its progress window opens inside the frame, then the preview.
    void kelvoraAllPrintsEveryProfile() {
        test::TempWorkDir dir;
        Outside outside;
        run(outside, {}, [&](app::MainFrame& frame) {
            {
                // The scope closes the relation and context before the report opens the file on
                // its own context.
                ui::WindowContext context(ui::AppState::instance()->errors());
                auto& relation = context.relation(storage::TableId::PersonsName);
                QVERIFY(relation.open());
                // Zoe is inserted before Ann. Ann's profile on page 0 and Zoe's on page 3 show the
                // report orders by name, three pages each, six in all.
                for (const char* name : {"Zoe Adams", "Ann Baker"}) {
                    context.table(storage::TableId::PersonsName).prime();
                    storage::Record& person = context.buffer(storage::TableId::PersonsName);
                    person.setText(storage::PER::PERSONSNAME, QString::fromLatin1(name));
                    person.setText(storage::PER::GENDER, QStringLiteral("F"));
                    person.setText(storage::PER::MARITALSTATUS, QStringLiteral("Single"));
                    QCOMPARE(relation.insert(), storage::WriteResult::Done);
                }
                relation.close();
            }
            frame.action(QStringLiteral("&Reports"), QStringLiteral("Kelvora (All)"))->trigger();
            // Only the progress window is open while the report runs.
            QCOMPARE(frame.mdiArea()->subWindowList().size(), 1);
            QWidget* progress = frame.mdiArea()->subWindowList().value(0)->widget();
            QCOMPARE(progress->windowTitle(), QStringLiteral("Progress..."));
            auto* run = ui::report::ReportRun::of(progress);
            QVERIFY(run);
            // Ticking by hand until tick returns false finishes the report without the event loop.
            while (run->tick()) {
            }
            // The QPointer turns null if the preview is deleted, so the later close cannot leave
            // it dangling.
            QPointer<ui::report::PrintPreview> preview = run->preview();
            QVERIFY(preview);
            QCOMPARE(preview->pages().pageCount(), 6);
            QVERIFY(preview->pages().findText(0, QStringLiteral("Ann Baker")));
            QVERIFY(preview->pages().findText(3, QStringLiteral("Zoe Adams")));
            preview->close();
            // Closing the preview leaves no window inside the frame, progress included.
            QTRY_VERIFY(frame.mdiArea()->subWindowList().isEmpty());
            // No message was shown at any point of the report.
            QVERIFY(m_presenter->shown.isEmpty());
        });
    }

    // Cut, copy and paste from the menu act on the focused control.
    void editMenuActsOnTheFocusedControl() {
        test::TempWorkDir dir;
        Outside outside;
        run(outside, {}, [&](app::MainFrame& frame) {
            reference::startBrowseDoctors();
            auto* list = qobject_cast<ui::ListWindow*>(frame.mdiArea()->subWindowList().value(0)->widget());
            list->insertRecord();
            auto* form = qobject_cast<ui::FormWindow*>(frame.mdiArea()->subWindowList().value(1)->widget());
            auto* name = form->findChild<QLineEdit*>(QStringLiteral("doctorsNameEdit"));
            auto* phone = form->findChild<QLineEdit*>(QStringLiteral("phoneNumberEdit"));
            name->setText(QStringLiteral("Dr Copy"));
            name->setFocus();
            QTRY_VERIFY(name->hasFocus());
            // Cut acts only on the selection, so the whole name is selected first.
            name->selectAll();
            frame.action(QStringLiteral("&Edit"), QStringLiteral("Cu&t"))->trigger();
            QCOMPARE(name->text(), QString());
            phone->setFocus();
            QTRY_VERIFY(phone->hasFocus());
            // Paste goes to the control that now has focus, the phone field, not to the name
            // field.
            frame.action(QStringLiteral("&Edit"), QStringLiteral("&Paste"))->trigger();
            QCOMPARE(phone->text(), QStringLiteral("Dr Copy"));
            phone->selectAll();
            frame.action(QStringLiteral("&Edit"), QStringLiteral("&Copy"))->trigger();
            name->setFocus();
            QTRY_VERIFY(name->hasFocus());
            frame.action(QStringLiteral("&Edit"), QStringLiteral("&Paste"))->trigger();
            // The name field was emptied by the cut, so it now holds exactly the copied text.
            QCOMPARE(name->text(), QStringLiteral("Dr Copy"));
            // The form holds changes, so closing at the end of the run asks, and Yes lets it
            // close.
            m_presenter->answerNext(ui::Answer::Yes); // the form has changes when the run closes it
        });
    }

    // Each "start" opens its window inside the frame and returns at once;
    // choosing it again opens a second one beside the first.
    void menuEntriesStartWindowsSideBySide() {
        test::TempWorkDir dir;
        QStringList helpShown;
        // Read inside the callback, before Medical Journal is started.
        qsizetype started = 0;
        Outside outside;
        // With two companion programs installed, the frame adds a menu to start them.
        run(outside, {QStringLiteral("rxkeeper"), QStringLiteral("medjournal")}, [&](app::MainFrame& frame) {
            frame.action(QStringLiteral("&Useful Links"), QStringLiteral("Links"))->trigger();
            frame.action(QStringLiteral("&Help"), QStringLiteral("About"))->trigger();
            frame.action(QStringLiteral("&Help"), QStringLiteral("About"))->trigger();
            frame.action(QStringLiteral("&Help"), QStringLiteral("Make A Donation"))->trigger();
            // All four windows exist as soon as the triggers return, without waiting. Choosing
            // About twice gave two windows.
            QCOMPARE(frame.mdiArea()->subWindowList().size(), 4);
            QCOMPARE(windowTitles(frame.mdiArea()),
                     (QStringList{QStringLiteral("About Kelvora..."), QStringLiteral("About Kelvora..."),
                                  QStringLiteral("Donation Window"), QStringLiteral("Useful Links...")}));
            frame.action(QStringLiteral("&Window"), QStringLiteral("T&ile"))->trigger();
            // A window closed by its own button leaves no empty frame behind.
            for (QMdiSubWindow* sub : frame.mdiArea()->subWindowList())
                if (auto* close = sub->widget()->findChild<QPushButton*>(QStringLiteral("aboutCloseButton"))) {
                    close->click();
                    break;
                }
            // The closed window may be removed after the click returns, so the count is retried.
            QTRY_COMPARE(frame.mdiArea()->subWindowList().size(), 3);
            // These two entries go to the help double and open no window. It records the series
            // entry's topic and "<contents>".
            frame.action(QStringLiteral("&Help"), QStringLiteral("Tamberly Series"))->trigger();
            frame.action(QStringLiteral("&Help"), QStringLiteral("&Contents"))->trigger();
            // The casts hold because run gave the program these doubles. They are read while the
            // AppState still exists.
            helpShown = dynamic_cast<test::RecordingHelp*>(ui::AppState::instance()->help())->shown;
            started = dynamic_cast<test::RecordingShell*>(ui::AppState::instance()->shell())->started.size();
            QCOMPARE(entries(frame, QStringLiteral("&Start Other Programs")),
                     (QStringList{QStringLiteral("Prescription Keeper|"), QStringLiteral("Medical Journal|")}));
            frame.action(QStringLiteral("&Start Other Programs"), QStringLiteral("Medical Journal"))->trigger();
            // Starting the program goes through the shell double, which records it as its first
            // start.
            QCOMPARE(dynamic_cast<test::RecordingShell*>(ui::AppState::instance()->shell())->started.value(0).program,
                     QStringLiteral("medjournal"));
            frame.action(QStringLiteral("&People"), QStringLiteral("Add Update or Change People"))->trigger();
            // The people list opens as the fourth window. Its opening may come after the trigger
            // returns, so the count is retried.
            QTRY_COMPARE(frame.mdiArea()->subWindowList().size(), 4);
            QCOMPARE(frame.mdiArea()->subWindowList().last()->widget()->windowTitle(),
                     QStringLiteral("List People"));
        });
        QCOMPARE(helpShown, (QStringList{QStringLiteral("Tamberly Series"), QStringLiteral("<contents>")}));
        // Zero, because the count was taken before Medical Journal was started.
        QCOMPARE(started, 0); // read before the companion program was started
    }
};

QTEST_MAIN(StartupTest)
#include "tst_startup.moc"
