// Windows inside the frame as a user meets them: closing the program with a
// changed form open, windows opened while another is maximised, the status
// bar following the focus, and the note when an entry has no room left.
#include "FakeDesktopSetting.h"
#include "MemorySettingsStore.h"
#include "RecordingHelp.h"
#include "RecordingReporter.h"
#include "RecordingShell.h"
#include "ScriptedPresenter.h"
#include "TempWorkDir.h"
#include "app/MainFrame.h"
#include "app/Startup.h"
#include "info/InfoWindows.h"
#include "people/HealthProfile.h"
#include "people/People.h"
#include "reference/Reference.h"
#include "storage/Fields.h"
#include "storage/TableSet.h"
#include "ui/LongWorkProgress.h"
#include "ui/form/FormWindow.h"
#include "ui/list/BrowseList.h"
#include "ui/list/ListControl.h"
#include "ui/list/ListWindow.h"
#include "ui/report/PrintPreview.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <sqlite3.h>
#include <utility>

using namespace kelvora;

namespace {

// Walks the area's sub-windows in list order and returns the first whose inner widget carries this
// object name. It returns nullptr when none match, so callers must test the result before using
// it.
QMdiSubWindow* subOf(app::MainFrame& frame, const QString& objectName) {
    for (QMdiSubWindow* sub : frame.mdiArea()->subWindowList())
        if (sub->widget() && sub->widget()->objectName() == objectName)
            return sub;
    return nullptr;
}

// Collects the object names of the inner widgets that are visible. The names are sorted so that a
// list taken before an action and one taken after it compare equal even if the windows changed
// their stacking order. Hidden windows are left out.
QStringList openWindows(app::MainFrame& frame) {
    QStringList out;
    for (QMdiSubWindow* sub : frame.mdiArea()->subWindowList())
        if (sub->widget() && sub->widget()->isVisible())
            out << sub->widget()->objectName();
    out.sort();
    return out;
}

// Gives nullptr either when the doctors list is not open or when its widget is not a ListWindow,
// because qobject_cast yields null on a wrong type.
ui::ListWindow* doctorsList(app::MainFrame& frame) {
    QMdiSubWindow* sub = subOf(frame, QStringLiteral("BrowseDoctors"));
    return sub ? qobject_cast<ui::ListWindow*>(sub->widget()) : nullptr;
}

// Same lookup as doctorsList, for the doctor form that a list opens to insert or change a record.
ui::FormWindow* doctorForm(app::MainFrame& frame) {
    QMdiSubWindow* sub = subOf(frame, QStringLiteral("UpdateDoctors"));
    return sub ? qobject_cast<ui::FormWindow*>(sub->widget()) : nullptr;
}

// Types "é" as a keyboard would (key clicks take only ASCII).
void typeEAcute(QWidget* w) {
    // Sends a press and then a release that carry the text, so the character reaches the entry
    // through its key handling as a typed key would; setText would skip any check the entry makes
    // on keys.
    QTest::sendKeyEvent(QTest::Press, w, Qt::Key_Eacute, QStringLiteral("\u00e9"), Qt::NoModifier);
    QTest::sendKeyEvent(QTest::Release, w, Qt::Key_Eacute, QStringLiteral("\u00e9"),
                        Qt::NoModifier);
}

// A support.db of readings, damaged as a test asks: "keys" makes key
// columns disagree with their records, "page" zeroes a page of records.
void readingsFile(const QString& dir, const QString& harm) {
    {
        // The table set lives only inside this block, so it is gone before sqlite and QFile open
        // support.db directly below.
        test::RecordingReporter reporter;
        storage::TableSet set(reporter, storage::StorageConfig{dir, 10000});
        // The Bloodpre table must open, or the test stops here with nothing written.
        storage::TableManager& tm = set.table(storage::TableId::Bloodpre);
        QVERIFY(tm.open());
        storage::Record& r = set.buffer(storage::TableId::Bloodpre);
        // Every insert below joins this batch, and the commit at the end must succeed for the file
        // to hold the records. With 500 records the table spans several leaf pages, which the page
        // query below needs, since it skips the first three.
        storage::WriteBatch batch(tm);
        for (int i = 0; i < 500; ++i) {
            // Each record is primed before its fields are set, so that every insert starts from a
            // fresh buffer.
            tm.prime();
            // The date goes up by one for each record and the comment carries the loop count, so
            // no two records are alike.
            r.setDate(storage::BLO::DATE, 70000 + i);
            r.setText(storage::BLO::COMMENT, QStringLiteral("reading %1").arg(i));
            // Each of the 500 inserts must report Done; a single refused insert fails the setup.
            QCOMPARE(tm.insert(), storage::WriteResult::Done);
        }
        QVERIFY(batch.commit());
    }
    // The path is encoded as sqlite3_open expects it, in the local 8-bit encoding.
    const QByteArray file = QFile::encodeName(dir + QStringLiteral("/support.db"));
    sqlite3* db = nullptr;
    sqlite3_open(file.constData(), &db);
    // With "keys", every row whose pos is a multiple of 7 gets k1_0 raised by one. This leaves
    // those key columns out of step with the records they belong to, while the records themselves
    // stay intact.
    if (harm == QStringLiteral("keys"))
        sqlite3_exec(db, "UPDATE Bloodpre SET k1_0 = k1_0 + 1 WHERE pos % 7 = 0", nullptr, nullptr,
                     nullptr);
    sqlite3_stmt* st = nullptr;
    // dbstat lists the pages of each table. LIMIT 1 OFFSET 3 picks the fourth leaf page of
    // Bloodpre. The query runs for every kind of harm, but its answer is used only for "page".
    sqlite3_prepare_v2(
        db,
        "SELECT pageno FROM dbstat WHERE name = 'Bloodpre' AND pagetype = 'leaf' LIMIT 1 OFFSET 3",
        -1, &st, nullptr);
    // The page number is 0 when the table has fewer than four leaf pages. In the "page" case the
    // check page > 1 then fails instead of writing over the file's first page.
    const qint64 page = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : 0;
    sqlite3_finalize(st);
    // The database is closed before QFile writes to the same file, so the two never hold it open
    // together.
    sqlite3_close(db);
    if (harm == QStringLiteral("page")) {
        QVERIFY(page > 1);
        QFile f(dir + QStringLiteral("/support.db"));
        // SQLite numbers pages from 1, so with pages of 4096 bytes page n starts at byte
        // (n-1)*4096. For example, page 5 starts at byte 16384. If either the open or the seek
        // fails, the test fails.
        QVERIFY(f.open(QIODevice::ReadWrite) && f.seek((page - 1) * 4096));
        // Overwrites that whole page with zero bytes, so the records on it can no longer be read.
        f.write(QByteArray(4096, '\0'));
    }
}

// The texts of the long-work windows shown while it lives.
class LongWorkWatcher final : public QObject {
public:
    // The filter sits on the application, so it sees the Show events of windows that the work
    // creates after the watcher exists. The destructor removes it, so no filter is left behind
    // once the watcher goes out of scope.
    LongWorkWatcher() { qApp->installEventFilter(this); }
    ~LongWorkWatcher() override { qApp->removeEventFilter(this); }
    // Records the message label's text each time a window named longWorkWindow is shown. A window
    // shown twice is recorded twice, and one without a messageLabel adds nothing. Returning false
    // lets every event go on as usual.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show &&
            watched->objectName() == QStringLiteral("longWorkWindow"))
            if (auto* label = watched->findChild<QLabel*>(QStringLiteral("messageLabel")))
                shown << label->text();
        return false;
    }
    // Texts in the order their windows were shown; compared whole against the expected list.
    QStringList shown;
};

// Returns an empty string when there is no note label, so the typing loop below goes on until a
// note with text appears.
QString note(app::MainFrame& frame) {
    auto* label = frame.statusBar()->findChild<QLabel*>(QStringLiteral("statusNoteLabel"));
    return label ? label->text() : QString();
}

} // namespace

// Each test drives one whole program run through run(). m_presenter is replaced at the start of
// each run and stays alive afterwards, so checks made after run returns still read that run's
// questions.
class FrameWindowsTest : public QObject {
    Q_OBJECT

    std::shared_ptr<test::ScriptedPresenter> m_presenter;

    // Runs the program; `inside` drives the frame, which is closed after it
    // (any form still open is let go without its changes).
    // `openingSize` keeps the frame as it opens instead of a roomy one;
    // `before` gets the data folder before the program starts.
    void run(const std::function<void(app::MainFrame&)>& inside, bool openingSize = false,
             const std::function<void(const QString&)>& before = {}) {
        // Each run gets its own data folder. `before` runs before the program starts, so a damaged
        // file is already in place when the program first opens its data.
        test::TempWorkDir dir;
        if (before)
            before(dir.path());
        app::StartupParts parts;
        // The scripted presenter records each question the program asks and gives the answers
        // queued on it. The test keeps a shared pointer to it so it can queue answers and read the
        // record.
        m_presenter = std::make_shared<test::ScriptedPresenter>();
        parts.presenter = m_presenter;
        parts.desktop = std::make_unique<test::FakeDesktopSetting>(false);
        parts.settings = std::make_unique<test::MemorySettingsStore>();
        parts.shell = std::make_unique<test::RecordingShell>();
        parts.help = std::make_unique<test::RecordingHelp>();
        // runKelvora returning 0 alone would not show that `inside` ran; this flag does, and it is
        // checked after the run.
        bool ran = false;
        // Runs inside runKelvora, so the locals captured by reference are still alive. The test's
        // own code runs between showing the frame and closing it.
        parts.frameShown = [&](app::MainFrame& frame) {
            ran = true;
            // Under a window manager a frame takes its size a moment after
            // asking; windows centred before that would be off centre after.
            QVERIFY(QTest::qWaitForWindowExposed(&frame));
            // Without openingSize the frame is asked for 1000x700, and the test waits up to 3 s to
            // get it. The result of the wait is ignored, so a test that needs exact room checks
            // the geometry itself.
            if (!openingSize) {
                frame.resize(1000, 700);
                static_cast<void>(
                    QTest::qWaitFor([&frame] { return frame.size() == QSize(1000, 700); }, 3000));
            }
            inside(frame);
            // Queues four Yes answers before closing, so any question the close asks (such as
            // cancelling a changed form) is answered Yes and the close goes through instead of
            // waiting.
            for (int i = 0; i < 4; ++i)
                m_presenter->answerNext(ui::Answer::Yes);
            frame.close();
        };
        // The program's exit code must be 0 after the frame closes.
        QCOMPARE(app::runKelvora(std::move(parts)), 0);
        QVERIFY(ran);
    }

    // A doctors list with a form open on it, inserting.
    static ui::FormWindow* openDoctorForm(app::MainFrame& frame) {
        // Opens the doctors list as a frame window. It is then found by its object name, and if it
        // did not open the helper returns null.
        reference::startBrowseDoctors();
        ui::ListWindow* list = doctorsList(frame);
        if (!list)
            return nullptr;
        // Inserting on the list opens the doctor form, which is then looked up by name. The result
        // is null if the form did not appear.
        list->insertRecord();
        return doctorForm(frame);
    }

    // Stores a person through the people list and the person form, as a
    // user would; the list stays open.
    static bool addPerson(app::MainFrame& frame) {
        // Opens the people list. Each step that fails to produce its window makes the helper
        // return false, so the calling test can fail with a clear check.
        people::startBrowsePerson();
        QMdiSubWindow* listSub = subOf(frame, QStringLiteral("BrowsePerson"));
        if (!listSub)
            return false;
        qobject_cast<ui::ListWindow*>(listSub->widget())->insertRecord();
        QMdiSubWindow* formSub = subOf(frame, QStringLiteral("UpdatePersonsName"));
        if (!formSub)
            return false;
        auto* form = qobject_cast<ui::FormWindow*>(formSub->widget());
        // Fills the name directly; only the name and the two choices below are set before saving.
        form->findChild<QLineEdit*>(QStringLiteral("personsNameEdit"))
            ->setText(QStringLiteral("Ann Smith"));
        // Clicks every radio option labelled F or Single. If more than one carries the same label,
        // each is clicked.
        for (auto* option : form->findChildren<QRadioButton*>())
            if (option->text() == QStringLiteral("F") || option->text() == QStringLiteral("Single"))
                option->click();
        // OK saves the person and closes the form. The list window stays open, and later steps use
        // it.
        form->okButton()->click();
        // Waits up to 100 times 20 ms, that is 2 s, for the form's sub-window to leave the area,
        // because it is removed only after pending events run.
        for (int i = 0; i < 100 && subOf(frame, QStringLiteral("UpdatePersonsName")); ++i)
            QTest::qWait(20); // the closed form goes when the events have run
        // True only if the form is gone by then, which shows the save was accepted.
        return !subOf(frame, QStringLiteral("UpdatePersonsName"));
    }

private slots:
    // File > Check and Repair Data Files... (the menu opened with the mouse,
    // the entry chosen by its letter)
    // checks every data file, repairs what it finds, and says what it did.
    void checkAndRepairFromTheFileMenu_data() {
        // harm selects the damage readingsFile does. messages holds the numbers the presenter
        // records, in order. said is the text of the last message. windows lists the texts of the
        // long-work windows, in the order shown.
        QTest::addColumn<QString>("harm");
        QTest::addColumn<QList<int>>("messages");
        QTest::addColumn<QString>("said");
        QTest::addColumn<QStringList>("windows");
        const QStringList checks{QStringLiteral("Checking support.db"),
                                 QStringLiteral("Checking PRESCRIP.db")};
        const QStringList repair{QStringLiteral("Checking support.db"),
                                 QStringLiteral("Repairing support.db"),
                                 QStringLiteral("Checking PRESCRIP.db")};
        // With no harm there is one message and no repair step.
        QTest::newRow("sound files")
            << QString() << QList<int>{45} << QStringLiteral("No problems found") << checks;
        QTest::newRow("keys that disagree with their records")
            << QStringLiteral("keys") << QList<int>{45}
            << QStringLiteral("support.db: damaged keys were rebuilt; every record is there.")
            << repair;
        // A zeroed page brings an extra message before the final one, and the repair step appears
        // among the long-work windows.
        QTest::newRow("a page of records zeroed")
            << QStringLiteral("page") << QList<int>{44, 45}
            << QStringLiteral(
                   "support.db: damaged; rebuilt from every record that could still be read.")
            << repair;
    }
    // Runs the check from the File menu with the mouse and the letter C. It then checks the
    // messages and the long-work windows, and runs the check once more to show the repair lasts.
    void checkAndRepairFromTheFileMenu() {
        QFETCH(QString, harm);
        QFETCH(QList<int>, messages);
        QFETCH(QString, said);
        QFETCH(QStringList, windows);
        run(
            [&](app::MainFrame& frame) {
                // Every long work shown at once, however short.
                const int showAfter = std::exchange(ui::LongWorkProgress::showAfterMs, 0);
                // The watcher is created before the menu opens, so it catches the first long-work
                // window.
                LongWorkWatcher watcher;
                QMenuBar* bar = frame.menuBar();
                // The first action of the menu bar must be File; its centre is clicked to open the
                // menu as a mouse user would.
                QAction* fileMenu = bar->actions().value(0);
                QCOMPARE(fileMenu->text(), QStringLiteral("&File"));
                QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(fileMenu).center());
                // The popup appears only after events run, so the test waits for it to be a QMenu
                // before sending the key.
                QTRY_VERIFY(qobject_cast<QMenu*>(QApplication::activePopupWidget()));
                // C chooses the menu entry by its mnemonic letter, which is the C in "&Check and
                // Repair Data Files...".
                QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_C);
                // Waits until the presenter's record matches the expected numbers, since the check
                // runs through the event loop.
                QTRY_COMPARE(m_presenter->numbers(), messages);
                QCOMPARE(m_presenter->last().title, QStringLiteral("Check and Repair Data Files"));
                QCOMPARE(m_presenter->last().text, said);
                ui::LongWorkProgress::showAfterMs = showAfter;
                QCOMPARE(watcher.shown, windows);
                // Repaired for good: the next check finds nothing.
                m_presenter->clear();
                frame
                    .action(QStringLiteral("&File"),
                            QStringLiteral("&Check and Repair Data Files..."))
                    ->trigger();
                QCOMPARE(m_presenter->last().text, QStringLiteral("No problems found"));
            },
            false, [&](const QString& dir) { readingsFile(dir, harm); });
    }

    // No at "Are you sure you want to cancel?" keeps every window as it
    // was, a list without a form included, and the question comes once.
    void exitWithAChangedFormAsksOnceAndNoKeepsEveryWindow() {
        // The plan list has no form. Together with the doctors list and its form, three windows
        // are open, and all three must survive a No.
        run([&](app::MainFrame& frame) {
            reference::startBrowsePlanName();
            ui::FormWindow* form = openDoctorForm(frame);
            QVERIFY(form);
            form->findChild<QLineEdit*>(QStringLiteral("doctorsNameEdit"))
                ->setText(QStringLiteral("Dr Unsaved"));
            const QStringList before = openWindows(frame);
            QCOMPARE(before.size(), 3);

            // The queued No answers the cancel question raised by Exit, so the frame must stay
            // open.
            m_presenter->answerNext(ui::Answer::No);
            frame.action(QStringLiteral("&File"), QStringLiteral("E&xit"))->trigger();
            // Lets the close request triggered by Exit be handled before the checks.
            QApplication::processEvents();
            QVERIFY(frame.isVisible());
            // Exactly one question is asked, even with a list and a form open.
            QCOMPARE(m_presenter->numbers(), QList<int>{10});
            // The same sorted window names as before show that nothing closed, and the typed name
            // shows the form kept its change.
            QCOMPARE(openWindows(frame), before);
            QCOMPARE(form->findChild<QLineEdit*>(QStringLiteral("doctorsNameEdit"))->text(),
                     QStringLiteral("Dr Unsaved"));
            // Clearing here leaves only the questions asked by run's final close. That close is
            // answered Yes from the queue, and the check after run expects exactly one question.
            m_presenter->clear();
        });
        QCOMPARE(m_presenter->numbers(),
                 QList<int>{10}); // once more, for the close that ends the run
    }

    // Fixed-size windows and forms open at their own size with their title
    // bar, centred, even when the window in front is maximised.
    void windowsOpenAtTheirOwnSizeBesideAMaximisedOne_data() {
        QTest::addColumn<QString>("window");
        QTest::newRow("about") << QStringLiteral("aboutWindow");
        QTest::newRow("links") << QStringLiteral("linksWindow");
        QTest::newRow("donation") << QStringLiteral("donationWindow");
        QTest::newRow("doctor form") << QStringLiteral("UpdateDoctors");
    }
    // Maximises the doctors list first and then opens the chosen window. The new window must come
    // up unmaximised, active, with a title bar, at its own size and centred in the area.
    void windowsOpenAtTheirOwnSizeBesideAMaximisedOne() {
        QFETCH(QString, window);
        run([&](app::MainFrame& frame) {
            reference::startBrowseDoctors();
            QMdiSubWindow* list = subOf(frame, QStringLiteral("BrowseDoctors"));
            QVERIFY(list);
            list->showMaximized();
            QVERIFY(list->isMaximized());

            if (window == QStringLiteral("aboutWindow"))
                info::startAbout();
            else if (window == QStringLiteral("linksWindow"))
                info::startLinks();
            else if (window == QStringLiteral("donationWindow"))
                info::startDonation();
            else
                doctorsList(frame)->insertRecord();
            // Lets the new window be placed and activated before its geometry is read.
            QApplication::processEvents();

            QMdiSubWindow* sub = subOf(frame, window);
            QVERIFY(sub);
            QVERIFY(!sub->isMaximized());
            // The window must keep its title-bar flag even though the window behind it is
            // maximised.
            QVERIFY(sub->windowFlags() & Qt::WindowTitleHint);
            QCOMPARE(frame.mdiArea()->activeSubWindow(), sub);
            // The viewport is the part of the area that sub-windows sit in; the size and centring
            // checks are measured against it.
            const QRect area = frame.mdiArea()->viewport()->rect();
            QVERIFY2(sub->width() < area.width() && sub->height() < area.height(),
                     qPrintable(QStringLiteral("%1x%2").arg(sub->width()).arg(sub->height())));
            // A widget sized exactly at its minimum size has opened at its own size and has not
            // been stretched.
            QCOMPARE(sub->widget()->size(), sub->widget()->minimumSize());
            // The centres may differ by up to 2 px, which allows for rounding when an odd size is
            // halved.
            QVERIFY(qAbs(sub->geometry().center().x() - area.center().x()) <= 2);
            QVERIFY(qAbs(sub->geometry().center().y() - area.center().y()) <= 2);
        });
    }

    // A readings log opens its preview maximised; windows opened after it
    // still open at their own size, not filling the frame.
    void windowsOpenAtTheirOwnSizeAfterAMaximisedPreview_data() {
        QTest::addColumn<QString>("window");
        QTest::newRow("doctors list") << QStringLiteral("BrowseDoctors");
        QTest::newRow("plans list") << QStringLiteral("BrowsePlanName");
        QTest::newRow("about") << QStringLiteral("aboutWindow");
    }
    // Opens a preview that must become maximised, then opens another window. That window must
    // still come up active, unmaximised and at its own size.
    void windowsOpenAtTheirOwnSizeAfterAMaximisedPreview() {
        QFETCH(QString, window);
        run([&](app::MainFrame& frame) {
            ui::report::PrintPreview::open({}, true);
            QApplication::processEvents();
            QMdiSubWindow* preview = subOf(frame, QStringLiteral("printPreview"));
            QVERIFY(preview);
            // The preview may become maximised only after events run, so the test waits for it.
            QTRY_VERIFY(preview->isMaximized());

            if (window == QStringLiteral("BrowseDoctors"))
                reference::startBrowseDoctors();
            else if (window == QStringLiteral("BrowsePlanName"))
                reference::startBrowsePlanName();
            else
                info::startAbout();
            QApplication::processEvents();
            QMdiSubWindow* sub = subOf(frame, window);
            QVERIFY(sub);
            // The new window may become active only after events run, so the test waits for it.
            QTRY_COMPARE(frame.mdiArea()->activeSubWindow(), sub);
            QVERIFY(!sub->isMaximized());
            const QRect area = frame.mdiArea()->viewport()->rect();
            // On failure, the message gives the window's size beside the area's size.
            QVERIFY2(sub->width() < area.width() && sub->height() < area.height(),
                     qPrintable(QStringLiteral("%1x%2 in %3x%4")
                                    .arg(sub->width())
                                    .arg(sub->height())
                                    .arg(area.width())
                                    .arg(area.height())));
            QCOMPARE(sub->widget()->size(), sub->widget()->minimumSize());
        });
    }

    // A form opens centred over the list that called it.
    void aFormOpensCentredOnItsCaller() {
        // The list is moved away from the area's centre, so a form centred on the area would fail
        // the check and only one centred on its caller passes.
        run([&](app::MainFrame& frame) {
            reference::startBrowseDoctors();
            QMdiSubWindow* list = subOf(frame, QStringLiteral("BrowseDoctors"));
            list->move(300, 200);
            doctorsList(frame)->insertRecord();
            QMdiSubWindow* form = subOf(frame, QStringLiteral("UpdateDoctors"));
            QVERIFY(form);
            // The form's centre must be within 2 px of the list's centre on each axis.
            QVERIFY(qAbs(form->geometry().center().x() - list->geometry().center().x()) <= 2);
            QVERIFY(qAbs(form->geometry().center().y() - list->geometry().center().y()) <= 2);
        });
    }

    // The status bar shows the focused control's text, and nothing when
    // that control has none.
    void statusTextFollowsTheFocus() {
        run([&](app::MainFrame& frame) {
            reference::startBrowseDoctors();
            ui::ListWindow* list = doctorsList(frame);
            // Focusing the list view must put the view's text into the status bar; QTRY waits for
            // the focus change to reach it.
            list->list()->view()->setFocus();
            QTRY_COMPARE(frame.statusBar()->currentMessage(),
                         QStringLiteral("Browsing the Doctors file"));
            // Moving the focus to the Insert button replaces the message with the button's own
            // text.
            list->button(ui::ListCommand::Insert)->setFocus();
            QTRY_COMPARE(frame.statusBar()->currentMessage(), QStringLiteral("Insert a Record"));

            // The donation window takes the focus. Whatever control ends up focused, the status
            // bar must show that control's status tip.
            info::startDonation();
            QTRY_VERIFY(frame.statusBar()->currentMessage() != QStringLiteral("Insert a Record"));
            QWidget* focused = QApplication::focusWidget();
            QVERIFY(focused);
            QCOMPARE(frame.statusBar()->currentMessage(), focused->statusTip());
            // Closing the donation window lets the focus go back to the list for the next step.
            subOf(frame, QStringLiteral("donationWindow"))->close();

            list->list()->view()->setFocus();
            QTRY_COMPARE(frame.statusBar()->currentMessage(),
                         QStringLiteral("Browsing the Doctors file"));
            // Inserting opens the doctor form with its name entry focused. That entry has no text
            // of its own, so the status bar must be empty rather than keep the list's text.
            list->insertRecord();
            QLineEdit* name =
                doctorForm(frame)->findChild<QLineEdit*>(QStringLiteral("doctorsNameEdit"));
            QTRY_VERIFY(name->hasFocus());
            QCOMPARE(frame.statusBar()->currentMessage(), QString());
        });
    }

    // Accented letters take two bytes: the name entry fills before its 50
    // characters, and the refused key is explained in the status bar.
    void aFullEntrySaysWhyItRefusesAKey() {
        // Types é into the doctor name entry until a note appears, then checks that the entry
        // stopped short of maxLength and that one more key changes nothing.
        run([&](app::MainFrame& frame) {
            ui::FormWindow* form = openDoctorForm(frame);
            QVERIFY(form);
            QLineEdit* name = form->findChild<QLineEdit*>(QStringLiteral("doctorsNameEdit"));
            QTRY_VERIFY(name->hasFocus());
            // At most 50 keys; the loop stops as soon as the status note has text.
            for (int i = 0; i < 50 && note(frame).isEmpty(); ++i)
                typeEAcute(name);
            // Ending below maxLength shows the entry was filled by bytes, not by characters,
            // because each é counts double.
            QVERIFY(name->text().size() < name->maxLength());
            const qsizetype full = name->text().size();
            QCOMPARE(note(frame),
                     QStringLiteral("No room for that character: this entry is full."));
            // A further é must be refused: the text length stays what it was when the note
            // appeared.
            typeEAcute(name);
            QCOMPARE(name->text().size(), full);
        });
    }

    // Every window opens, inside a frame at its own opening size, wholly
    // within the frame's client area (the frame grows for one that would
    // not fit), with every visible control wholly within the window.
    void everyWindowFitsInsideTheFrame_data() {
        // page is 0 when no tab of the person form is chosen; otherwise it is the tab number from
        // 1, and the code uses page-1 as the index. fontPercent scales the desktop font size.
        QTest::addColumn<QString>("window");
        QTest::addColumn<int>("page"); // the person form's tab, from 1
        // The desktop's font as set, and half as large again for easier reading.
        QTest::addColumn<int>("fontPercent");
        for (const int percent : {100, 150}) {
            // Each row is named after its window and font size, for example "about, font 150".
            const auto row = [percent](const char* name) -> QTestData& {
                return QTest::addRow("%s, font %d", name, percent);
            };
            row("people list") << QStringLiteral("BrowsePerson") << 0 << percent;
            // Ten rows, one for each tab of the person form.
            for (int page = 1; page <= 10; ++page)
                row(qPrintable(QStringLiteral("person form tab %1").arg(page)))
                    << QStringLiteral("UpdatePersonsName") << page << percent;
            row("blood pressure form") << QStringLiteral("UpdateBloodpre") << 9 << percent;
            row("glucose form") << QStringLiteral("UpdateGlucose") << 10 << percent;
            row("doctors list") << QStringLiteral("BrowseDoctors") << 0 << percent;
            row("doctor form") << QStringLiteral("UpdateDoctors") << 0 << percent;
            row("plans list") << QStringLiteral("BrowsePlanName") << 0 << percent;
            row("plan form") << QStringLiteral("UpdatePlanName") << 0 << percent;
            row("links") << QStringLiteral("linksWindow") << 0 << percent;
            row("about") << QStringLiteral("aboutWindow") << 0 << percent;
            row("donation") << QStringLiteral("donationWindow") << 0 << percent;
            row("health profiles preview") << QStringLiteral("printPreview") << 0 << percent;
            row("trends") << QStringLiteral("trendsWindow") << 9 << percent;
            row("medications list") << QStringLiteral("BrowsePrescripts") << 1 << percent;
            row("prescription form") << QStringLiteral("UpdatePrescripts") << 1 << percent;
            row("family history list") << QStringLiteral("BrowseFamilyHistory") << 1 << percent;
            row("family history form") << QStringLiteral("UpdateFamilyHistory") << 1 << percent;
            row("settings") << QStringLiteral("settingsWindow") << 0 << percent;
            row("import readings") << QStringLiteral("importReadingsWindow") << 0 << percent;
            row("export readings") << QStringLiteral("exportReadingsWindow") << 0 << percent;
            row("back up") << QStringLiteral("backUpWindow") << 0 << percent;
            row("restore") << QStringLiteral("restoreWindow") << 0 << percent;
        }
    }
    void everyWindowFitsInsideTheFrame() {
        QFETCH(QString, window);
        QFETCH(int, page);
        QFETCH(int, fontPercent);
        // The desktop font is kept, and the scope guard puts it back when the test leaves, even
        // when a check returns early.
        const QFont desktopFont = QApplication::font();
        const auto restoreFont = qScopeGuard([&] { QApplication::setFont(desktopFont); });
        QFont font = desktopFont;
        // For example, 10 pt at 150 becomes 15 pt. pointSizeF is a double, so the result keeps its
        // fraction.
        font.setPointSizeF(desktopFont.pointSizeF() * fontPercent / 100);
        QApplication::setFont(font);
        // Passing true as openingSize leaves the frame at its opening size, so a window that needs
        // more room must make the frame grow.
        run(
            [&](app::MainFrame& frame) {
                // Finds an open list by name; it gives null when the list is not open.
                auto listOf = [&](const QString& name) {
                    QMdiSubWindow* sub = subOf(frame, name);
                    return sub ? qobject_cast<ui::ListWindow*>(sub->widget()) : nullptr;
                };
                // Windows of the File menu, and the person form's buttons (for
                // a person with a name) that open a window of their own.
                static const QHash<QString, QString> fileMenu = {
                    {QStringLiteral("settingsWindow"), QStringLiteral("&Settings...")},
                    {QStringLiteral("importReadingsWindow"), QStringLiteral("&Import Readings...")},
                    {QStringLiteral("exportReadingsWindow"), QStringLiteral("&Export Readings...")},
                    {QStringLiteral("backUpWindow"), QStringLiteral("&Back Up...")},
                    {QStringLiteral("restoreWindow"), QStringLiteral("&Restore...")}};
                // Windows reached through buttons on the person form. The two form rows use the
                // same button as their list and then insert on that list.
                static const QHash<QString, QString> personButton = {
                    {QStringLiteral("trendsWindow"), QStringLiteral("bloodPressureTrendsButton")},
                    {QStringLiteral("BrowsePrescripts"), QStringLiteral("medicationsButton")},
                    {QStringLiteral("UpdatePrescripts"), QStringLiteral("medicationsButton")},
                    {QStringLiteral("BrowseFamilyHistory"), QStringLiteral("familyHistoryButton")},
                    {QStringLiteral("UpdateFamilyHistory"), QStringLiteral("familyHistoryButton")}};
                // Opens the window by the path a user would take: the File menu, an info window,
                // or a list and its form.
                if (fileMenu.contains(window)) {
                    frame.action(QStringLiteral("&File"), fileMenu.value(window))->trigger();
                } else if (window == QStringLiteral("printPreview")) {
                    // The preview needs a stored person, so one is added through the people list
                    // before the report is started.
                    QVERIFY(addPerson(frame));
                    people::startProfileALL();
                } else if (window == QStringLiteral("linksWindow")) {
                    info::startLinks();
                } else if (window == QStringLiteral("aboutWindow")) {
                    info::startAbout();
                } else if (window == QStringLiteral("donationWindow")) {
                    info::startDonation();
                } else if (window.contains(QStringLiteral("Doctors"))) {
                    reference::startBrowseDoctors();
                    if (window.startsWith(QStringLiteral("Update")))
                        listOf(QStringLiteral("BrowseDoctors"))->insertRecord();
                } else if (window.contains(QStringLiteral("PlanName"))) {
                    reference::startBrowsePlanName();
                    if (window.startsWith(QStringLiteral("Update")))
                        listOf(QStringLiteral("BrowsePlanName"))->insertRecord();
                } else {
                    people::startBrowsePerson();
                    if (window != QStringLiteral("BrowsePerson"))
                        listOf(QStringLiteral("BrowsePerson"))->insertRecord();
                }
                // A nonzero page means the person form must be open; each step below works on it.
                if (page) {
                    QMdiSubWindow* person = subOf(frame, QStringLiteral("UpdatePersonsName"));
                    QVERIFY(person);
                    auto* form = qobject_cast<ui::FormWindow*>(person->widget());
                    // Readings forms and the windows reached by person buttons need a person with
                    // a name. The name is typed key by key, and Tab leaves the entry so the form
                    // takes it in.
                    if ((window.startsWith(QStringLiteral("Update")) &&
                         window != QStringLiteral("UpdatePersonsName")) ||
                        personButton.contains(window)) {
                        // A reading belongs to a person with a name.
                        auto* name = form->findChild<QLineEdit*>(QStringLiteral("personsNameEdit"));
                        name->setFocus();
                        QTest::keyClicks(name, QStringLiteral("Ann Smith"));
                        QTest::keyClick(name, Qt::Key_Tab);
                    }
                    // Shows the chosen tab, so the row checks that tab's controls and the buttons
                    // placed on it.
                    form->sheet()->setCurrentIndex(page - 1);
                    if (personButton.contains(window)) {
                        form->findChild<QPushButton*>(personButton.value(window))->click();
                        // Only the two form rows need an insert on the list the button opened. For
                        // the other button rows the name is empty and nothing more is done.
                        const QString list = window == QStringLiteral("UpdatePrescripts")
                                                 ? QStringLiteral("BrowsePrescripts")
                                             : window == QStringLiteral("UpdateFamilyHistory")
                                                 ? QStringLiteral("BrowseFamilyHistory")
                                                 : QString();
                        if (!list.isEmpty()) {
                            // The list opens through the event loop, so the test waits for it
                            // before inserting.
                            QTRY_VERIFY(listOf(list));
                            listOf(list)->insertRecord();
                        }
                    }
                    // The blood pressure and glucose forms are opened by inserting on the list
                    // control that sits on the chosen tab of the person form.
                    if (window == QStringLiteral("UpdateBloodpre"))
                        form->findChild<ui::ListControl*>(QStringLiteral("bloodPressureList"))
                            ->insertRecord();
                    if (window == QStringLiteral("UpdateGlucose"))
                        form->findChild<ui::ListControl*>(QStringLiteral("glucoseList"))
                            ->insertRecord();
                }
                QApplication::processEvents();
                // A report's preview appears only once the report has run, so the test waits for
                // the window to exist.
                QTRY_VERIFY(subOf(frame, window)); // a report opens when it has run
                QMdiSubWindow* sub = subOf(frame, window);
                QWidget* shown = sub->widget();
                // Under a window manager the frame takes its new size a
                // moment after asking for it.
                QTRY_VERIFY(frame.mdiArea()->viewport()->rect().contains(sub->geometry()));
                // When KELVORA_GRAB_DIR is set, a picture of the frame is saved per row, with
                // spaces in the row name turned into dashes. For example, "about, font 150"
                // becomes frame-about,-font-150.png.
                if (const QByteArray dir = qgetenv("KELVORA_GRAB_DIR"); !dir.isEmpty())
                    frame.grab().save(
                        QString::fromLocal8Bit(dir) +
                        QStringLiteral("/frame-%1.png")
                            .arg(QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-')));
                // The area is read again after the wait, so the failure message shows the final
                // size.
                const QRect area = frame.mdiArea()->viewport()->rect();
                QVERIFY2(area.contains(sub->geometry()),
                         qPrintable(QStringLiteral("%1x%2 at %3,%4 in %5x%6")
                                        .arg(sub->width())
                                        .arg(sub->height())
                                        .arg(sub->x())
                                        .arg(sub->y())
                                        .arg(area.width())
                                        .arg(area.height())));
                // Checks each visible control of the window against every parent up to the window
                // itself.
                for (QWidget* w : shown->findChildren<QWidget*>()) {
                    // Controls hidden within the window, such as those on other tabs, are skipped.
                    if (!w->isVisibleTo(shown))
                        continue;
                    // A widget is a part when any parent up to the window is a scroll area, a
                    // drop-down or a tab bar. The insides of those are skipped, because they
                    // scroll or clip their contents by design.
                    bool part = false; // the insides of a list, drop-down or tab bar
                    for (QWidget* p = w->parentWidget(); p && p != shown; p = p->parentWidget())
                        part = part || qobject_cast<QAbstractScrollArea*>(p) ||
                               qobject_cast<QComboBox*>(p) || qobject_cast<QTabBar*>(p);
                    // Only these kinds of widget count as controls; layout containers and other
                    // widgets are left out.
                    const bool control =
                        qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) ||
                        qobject_cast<QLabel*>(w) || qobject_cast<QComboBox*>(w) ||
                        qobject_cast<QAbstractScrollArea*>(w) || qobject_cast<QTabBar*>(w);
                    if (part || !control)
                        continue;
                    // The control's rectangle is taken in the window's coordinates, so it can be
                    // compared with each parent's rectangle taken the same way.
                    const QRect r(w->mapTo(shown, QPoint()), w->size());
                    // Inside every parent up to the window: a parent clips
                    // what sticks out of it.
                    for (QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
                        // The parent's rectangle in the window's coordinates; the control must lie
                        // wholly inside it.
                        const QRect clip(p->mapTo(shown, QPoint()), p->size());
                        QVERIFY2(
                            clip.contains(r),
                            qPrintable(QStringLiteral("%1 (%2) sticks out of %3")
                                           .arg(w->objectName(),
                                                QString::fromLatin1(w->metaObject()->className()),
                                                p->objectName())));
                        // The climb stops at the window, so the frame and the sub-window around it
                        // are not checked here.
                        if (p == shown)
                            break;
                    }
                }
            },
            true);
    }

    // The update stamp of a stored person shows its date and time whole,
    // each beside its prompt, in the date format the program starts with.
    void theUpdateStampShowsWhole() {
        // Stores a person, then opens that person with changeRecord, so the form shows a filled
        // update date and time.
        run([&](app::MainFrame& frame) {
            QVERIFY(addPerson(frame));
            qobject_cast<ui::ListWindow*>(subOf(frame, QStringLiteral("BrowsePerson"))->widget())
                ->changeRecord();
            QMdiSubWindow* sub = subOf(frame, QStringLiteral("UpdatePersonsName"));
            QVERIFY(sub);
            auto* form = qobject_cast<ui::FormWindow*>(sub->widget());
            // Lets the form finish its layout before sizes are read.
            QApplication::processEvents();
            QList<QRect> taken;
            for (const char* name : {"dateUpdatedEdit", "timeUpdatedEdit"}) {
                auto* edit = form->findChild<QLineEdit*>(QString::fromLatin1(name));
                QVERIFY(edit);
                QVERIFY(!edit->text().isEmpty());
                // The text must fit inside the entry after a frame on each side and 4 px more. For
                // example, an entry 100 px wide with a 2 px frame leaves 92 px for the text.
                const int border =
                    edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit);
                QVERIFY2(edit->fontMetrics().horizontalAdvance(edit->text()) <=
                             edit->width() - 2 * border - 4,
                         qPrintable(edit->text()));
                taken << QRect(edit->mapTo(form, QPoint()), edit->size());
            }
            // The prompt labels are found by their text. Each one must be at least as wide as its
            // text.
            for (auto* label : form->findChildren<QLabel*>())
                if (label->text() == QStringLiteral("Date Updated:") ||
                    label->text() == QStringLiteral("Time Updated:")) {
                    QVERIFY(label->width() >=
                            label->fontMetrics().horizontalAdvance(label->text()));
                    taken << QRect(label->mapTo(form, QPoint()), label->size());
                }
            // Exactly four rectangles: the two entries and the two prompts. A missing or
            // duplicated prompt changes the count.
            QCOMPARE(taken.size(), 4);
            // Each rectangle must lie inside the form, and no two may overlap, so each value sits
            // beside its prompt.
            for (qsizetype i = 0; i < taken.size(); ++i) {
                QVERIFY(form->rect().contains(taken[i]));
                for (qsizetype j = i + 1; j < taken.size(); ++j)
                    QVERIFY(!taken[i].intersects(taken[j]));
            }
        });
    }

    // Inside the frame too, a plan added from the person form's drop-down
    // hands the focus back to that drop-down, not to the tab captions.
    void theFocusComesBackAfterANestedFormInsideTheFrame() {
        // Opens a new person form and types an unknown plan name into the drop-down on its second
        // tab. Tab then opens the plan form, and after its OK the focus must return to the
        // drop-down.
        run([&](app::MainFrame& frame) {
            people::startBrowsePerson();
            auto* list = qobject_cast<ui::ListWindow*>(
                subOf(frame, QStringLiteral("BrowsePerson"))->widget());
            list->insertRecord();
            auto* form = qobject_cast<ui::FormWindow*>(
                subOf(frame, QStringLiteral("UpdatePersonsName"))->widget());
            QVERIFY(form);
            auto* combo = form->findChild<QComboBox*>(QStringLiteral("healthPlanComboBox"));
            // Index 1 is the second tab, where the drop-down sits; it must still be shown at the
            // end.
            form->sheet()->setCurrentIndex(1);
            combo->setFocus();
            QTRY_VERIFY(combo->hasFocus());
            QTest::keyClicks(combo->lineEdit(), QStringLiteral("Acme"));
            // Leaving the drop-down with a name that is not yet a plan opens the plan form, which
            // the next line expects to find.
            QTest::keyClick(combo->lineEdit(), Qt::Key_Tab);
            QMdiSubWindow* added = subOf(frame, QStringLiteral("UpdatePlanName"));
            QVERIFY(added);
            // OK saves the plan and closes the nested form.
            qobject_cast<ui::FormWindow*>(added->widget())->okButton()->click();
            // The focus returns through the event loop, so the test waits for it.
            QTRY_VERIFY(combo->hasFocus());
            QCOMPARE(form->sheet()->currentIndex(), 1);
            // The drop-down now shows the new plan's name.
            QCOMPARE(combo->currentText(), QStringLiteral("Acme"));
        });
    }
};

// QTEST_MAIN builds the application and runs each private slot with its data rows. The moc include
// is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(FrameWindowsTest)
#include "tst_framewindows.moc"
