// The doctors and health-plan windows, driven as a user would: keys, buttons,
// double-clicks and the popup menu on the list; the form's modes, questions,
// history key and the refresh of the list after it. Messages are answered by
// the scripted presenter.
#include "MemorySettingsStore.h"
#include "RecordingHelp.h"
#include "ScriptedPresenter.h"
#include "TempWorkDir.h"
#include "reference/Reference.h"
#include "storage/Collation.h"
#include "storage/Fields.h"
#include "storage/TableManager.h"
#include "ui/AppState.h"
#include "ui/KeyboardNavigation.h"
#include "ui/form/FormWindow.h"
#include "ui/list/BrowseList.h"
#include "ui/list/BrowseModel.h"
#include "ui/list/ListWindow.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTableView>
#include <QScopeGuard>
#include <QTest>

#include <sqlite3.h>

using namespace kelvora;
using storage::TableId;
using ui::Answer;
using ui::Request;
using ui::Response;

namespace {

// Returns the first visible top-level FormWindow, or null when none is shown. Tests use it both to
// reach the form and to check that it has closed.
ui::FormWindow* openForm() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* f = qobject_cast<ui::FormWindow*>(w); f && f->isVisible())
            return f;
    return nullptr;
}

// Finds a form's line edit by its object name; this returns null when no child has that name.
QLineEdit* edit(QWidget* form, const char* name) {
    return form->findChild<QLineEdit*>(QString::fromLatin1(name));
}

} // namespace

// Every member is rebuilt in init() for each test and released in cleanup() in the reverse order.
class DoctorsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TempWorkDir> m_dir;
    // Owns the error channel, which the presenter answers, and the layouts store.
    std::unique_ptr<ui::AppState> m_state;
    // Messages are answered from a queue filled by answerNext. What it showed is read back through
    // shown, numbers() and last().
    std::shared_ptr<test::ScriptedPresenter> m_presenter;
    // The context of the list under test. It is built from m_state's errors, so it must be reset
    // before m_state.
    std::unique_ptr<ui::WindowContext> m_context;
    // A QPointer becomes null once the window is destroyed, so deleting it in cleanup() is
    // harmless when a test already deleted the list.
    QPointer<ui::ListWindow> m_list;

    // Adds doctors through a context of their own, as another window would.
    void addDoctors(const QStringList& names) {
        // A second context with its own table manager and buffer, so the doctors are written the
        // way another window would write them. It ends when this function returns.
        ui::WindowContext other(m_state->errors());
        storage::TableManager& tm = other.table(TableId::Doctors);
        QVERIFY(tm.open());
        for (const QString& n : names) {
            // Each record is primed, then filled, then inserted, and every insert must report
            // Done.
            tm.prime();
            other.buffer(TableId::Doctors).setText(storage::DOC::DOCTORSNAME, n);
            other.buffer(TableId::Doctors)
                .setText(storage::DOC::PHONENUMBER, QStringLiteral("555-") + n.left(3));
            QCOMPARE(tm.insert(), storage::WriteResult::Done);
        }
    }

    // Opens the doctors list on the test's own context. The view gets the focus so that key()
    // events reach it. The result is null when BrowseDoctors returns no ListWindow.
    ui::ListWindow* openList(Request request = Request::None) {
        m_list = qobject_cast<ui::ListWindow*>(reference::BrowseDoctors(*m_context, request));
        if (m_list) {
            ui::WindowHost::show(m_list);
            m_list->activateWindow();
            m_list->list()->view()->setFocus();
        }
        return m_list;
    }

    QTableView* view() const { return m_list->list()->view(); }
    // Column 0 of the current row, or an empty string when there is no current index.
    QString highlighted() const {
        const QModelIndex i = view()->currentIndex();
        return i.isValid() ? i.sibling(i.row(), 0).data().toString() : QString();
    }
    // Only the rows the model holds at the moment, which for a long table is a window of
    // consecutive doctors, not the whole table.
    QStringList rows() const {
        QStringList out;
        for (int r = 0; r < view()->model()->rowCount(); ++r)
            out << view()->model()->index(r, 0).data().toString();
        return out;
    }
    // Reads support.db straight through SQLite, bypassing the app. Each rec blob is decoded into a
    // Record, in pos order. Each record reads as name|phone|specialty, so a blank specialty leaves
    // a trailing bar, as in "Adams|555-Ada|".
    QStringList stored() {
        QStringList out;
        sqlite3* db = nullptr;
        sqlite3_open(qPrintable(m_dir->filePath(QStringLiteral("support.db"))), &db);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT rec FROM doctors ORDER BY pos", -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW) {
            storage::Record r(TableId::Doctors);
            r.setBytes(QByteArray(static_cast<const char*>(sqlite3_column_blob(st, 0)),
                                  sqlite3_column_bytes(st, 0)));
            out << r.text(storage::DOC::DOCTORSNAME) + QLatin1Char('|') +
                       r.text(storage::DOC::PHONENUMBER) + QLatin1Char('|') +
                       r.text(storage::DOC::SPECIALTY);
        }
        sqlite3_finalize(st);
        sqlite3_close(db);
        return out;
    }
    // Sends a single key to the list's view.
    void key(int k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::keyClick(view(), Qt::Key(k), mods);
    }
    // One key as a keyboard gives it, accented letters included (keyClicks
    // takes ASCII only).
    void type(const QString& letter) {
        // The key code is the code point of the upper-cased first character (é gives É), while the
        // event text carries the letter as typed.
        const auto code = Qt::Key(letter.toUpper().at(0).unicode());
        QTest::sendKeyEvent(QTest::Press, view(), code, letter, Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, view(), code, letter, Qt::NoModifier);
    }


private slots:
    // Each test gets a fresh work directory, state and presenter. Fatal messages are handed to a
    // handler that does nothing, so they never stop the run. Layouts are kept in memory, and the
    // list's context uses the temporary directory.
    void init() {
        m_dir = std::make_unique<test::TempWorkDir>();
        m_state = std::make_unique<ui::AppState>();
        m_presenter = std::make_shared<test::ScriptedPresenter>();
        m_state->errors().setPresenter(m_presenter);
        m_state->errors().setFatalHandler([](const ui::ShownMessage&) {});
        m_state->setLayouts(std::make_unique<test::MemorySettingsStore>());
        m_context = std::make_unique<ui::WindowContext>(m_state->errors(), storage::StorageConfig{m_dir->path(), 300});
    }
    // A form left open is cancelled, with a Yes queued in case it asks whether to cancel.
    // processEvents lets deferred work run before the context, the state and the directory go, in
    // the reverse of their creation.
    void cleanup() {
        if (ui::FormWindow* f = openForm()) {
            m_presenter->answerNext(Answer::Yes);
            f->pressCancel();
        }
        delete m_list;
        QApplication::processEvents();
        m_context.reset();
        m_state.reset();
        m_dir.reset();
    }

    void anEmptyListOnlyInserts() {
        QVERIFY(openList());
        QCOMPARE(m_list->windowTitle(), QStringLiteral("List Doctors "));
        QCOMPARE(m_list->button(ui::ListCommand::Change)->isEnabled(), false);
        QCOMPARE(m_list->button(ui::ListCommand::Delete)->isEnabled(), false);
        QCOMPARE(m_list->button(ui::ListCommand::View)->isEnabled(), false);
        QVERIFY(!m_list->button(ui::ListCommand::View)->isVisible());
        QVERIFY(!m_list->button(ui::ListCommand::Select)->isVisible());
        // Delete, Ctrl+Return (change), Shift+Return (view) and a double-click all do nothing on
        // an empty list: no form opens and no message is shown.
        key(Qt::Key_Delete);
        key(Qt::Key_Return, Qt::ControlModifier);
        key(Qt::Key_Return, Qt::ShiftModifier);
        QTest::mouseDClick(view()->viewport(), Qt::LeftButton);
        QVERIFY(!openForm());
        QVERIFY(m_presenter->shown.isEmpty());
        // The entries marked with a leading '-' are the ones whose buttons were found disabled
        // above.
        QCOMPARE(m_list->popupEntries(),
                 (QStringList{QStringLiteral("&Insert"), QStringLiteral("-&Change"),
                              QStringLiteral("-&Delete"), QStringLiteral("-&View"),
                              QStringLiteral("List Formats")}));
        key(Qt::Key_Insert);
        ui::FormWindow* form = openForm();
        QVERIFY(form);
        QCOMPARE(form->windowTitle(), QStringLiteral("Record Will Be Added"));
        // While the form is open, the list or its window is disabled.
        QVERIFY(!m_list->isEnabled() || !m_list->window()->isEnabled()); // modal to the list
    }

    void insertThenTheNewDoctorIsHighlighted() {
        addDoctors({QStringLiteral("Adams"), QStringLiteral("Young")});
        QVERIFY(openList());
        std::optional<Response> answer;
        // Keeps the response the list reports once the form is done; `this` is the connection's
        // context.
        connect(m_list->control(), &ui::ListControl::formDone, this,
                [&](Request, Response r) { answer = r; });
        key(Qt::Key_Insert);
        ui::FormWindow* form = openForm();
        QVERIFY(form);
        QTest::keyClicks(edit(form, "doctorsNameEdit"), QStringLiteral("Mills"));
        QTest::keyClicks(edit(form, "phoneNumberEdit"), QStringLiteral("call after 5pm please"));
        QTest::keyClicks(edit(form, "specialtyEdit"), QStringLiteral("Dentist"));
        // The phone field takes no more than 14 characters, so the rest of the typed text is
        // dropped.
        QCOMPARE(edit(form, "phoneNumberEdit")->text(),
                 QStringLiteral("call after 5pm")); // 14 characters
        form->pressOk();
        QVERIFY(!openForm());
        // After OK the list refills with the new doctor highlighted, in name order between Adams
        // and Young.
        QCOMPARE(highlighted(), QStringLiteral("Mills"));
        QCOMPARE(rows(), (QStringList{QStringLiteral("Adams"), QStringLiteral("Mills"),
                                      QStringLiteral("Young")}));
        QVERIFY(stored().contains(QStringLiteral("Mills|call after 5pm|Dentist")));
        QCOMPARE(answer, Response::Completed);
        QVERIFY(m_list->isEnabled() && m_list->window()->isEnabled());
    }

    void changeRefreshesOnTheChangedDoctor() {
        addDoctors({QStringLiteral("Adams"), QStringLiteral("Baker"), QStringLiteral("Cole")});
        QVERIFY(openList());
        key(Qt::Key_Down);
        QCOMPARE(highlighted(), QStringLiteral("Baker"));
        key(Qt::Key_Return); // Enter moves the focus on; it never opens the form
        QVERIFY(!openForm());
        QVERIFY(!view()->hasFocus());
        view()->setFocus();
        // Ctrl+Return opens the highlighted doctor in change mode.
        key(Qt::Key_Return, Qt::ControlModifier);
        ui::FormWindow* form = openForm();
        QVERIFY(form);
        QCOMPARE(form->windowTitle(), QStringLiteral("Record Will Be Changed"));
        QCOMPARE(edit(form, "doctorsNameEdit")->text(), QStringLiteral("Baker"));
        edit(form, "doctorsNameEdit")->setText(QStringLiteral("Zimmer"));
        form->pressOk();
        // The renamed doctor moves to the end of the name order and stays highlighted.
        QCOMPARE(highlighted(), QStringLiteral("Zimmer"));
        QCOMPARE(rows(), (QStringList{QStringLiteral("Adams"), QStringLiteral("Cole"),
                                      QStringLiteral("Zimmer")}));
        // The focus comes back to the view asynchronously, so this waits for it.
        QTRY_VERIFY(view()->hasFocus());
    }

    // The list re-reads its rows while the form is open (a resize, the frame
    // maximised, Window > Tile): the form still writes the doctor it opened,
    // and a delete removes the doctor that was highlighted.
    void theListRefillingUnderAFormMovesNothing() {
        addDoctors({QStringLiteral("Adams"), QStringLiteral("Baker"), QStringLiteral("Cole")});
        QVERIFY(openList());
        key(Qt::Key_Return, Qt::ControlModifier);
        ui::FormWindow* form = openForm();
        QVERIFY(form);
        QCOMPARE(edit(form, "doctorsNameEdit")->text(), QStringLiteral("Adams"));
        m_list->list()->showFromStart(); // reads Adams, Baker and Cole into the context's buffer
        edit(form, "doctorsNameEdit")->setText(QStringLiteral("Zimmer"));
        form->pressOk();
        QVERIFY(!openForm());
        QVERIFY(m_presenter->shown.isEmpty());
        // Zimmer keeps Adams's stored position, because the form updated the record it opened
        // rather than one from the refilled buffer.
        QCOMPARE(stored(),
                 (QStringList{QStringLiteral("Zimmer|555-Ada|"), QStringLiteral("Baker|555-Bak|"),
                              QStringLiteral("Cole|555-Col|")}));
        QCOMPARE(highlighted(), QStringLiteral("Zimmer"));

        // Delete: the list refills while the question is up.
        key(Qt::Key_Home);
        // With Adams renamed, Home goes to Baker, the first name in order.
        QCOMPARE(highlighted(), QStringLiteral("Baker"));
        // Runs while the delete question is shown, refilling the list underneath it.
        m_presenter->whileShown = [this] { m_list->list()->showFromStart(); };
        m_presenter->answerNext(Answer::Yes);
        key(Qt::Key_Delete);
        // Message 11 is the delete question, whose text deleteAsksFirst checks.
        QCOMPARE(m_presenter->numbers(), QList<int>{11});
        QCOMPARE(stored(),
                 (QStringList{QStringLiteral("Zimmer|555-Ada|"), QStringLiteral("Cole|555-Col|")}));
    }

    // With nothing altered, OK writes nothing: a change made meanwhile by
    // another window is not even noticed.
    void okWithNothingAlteredWritesNothing() {
        addDoctors({QStringLiteral("Adams")});
        QVERIFY(openList());
        key(Qt::Key_Return, Qt::ControlModifier);
        ui::FormWindow* form = openForm();
        QVERIFY(form);
        {
            // Another context fetches Adams by name and stores a new specialty while the form
            // still holds the old record.
            ui::WindowContext other(m_state->errors());
            other.buffer(TableId::Doctors)
                .setText(storage::DOC::DOCTORSNAME, QStringLiteral("Adams"));
            QVERIFY(other.table(TableId::Doctors).open());
            QVERIFY(other.table(TableId::Doctors).fetch(storage::DOC::ByName));
            other.buffer(TableId::Doctors).setText(storage::DOC::SPECIALTY, QStringLiteral("Other"));
            QCOMPARE(other.table(TableId::Doctors).update(other.table(TableId::Doctors).snapshot()),
                     storage::WriteResult::Done);
        }
        // Nothing was altered, so OK shows no conflict message and the other window's specialty
        // survives.
        form->pressOk();
        QVERIFY(!openForm());
        QVERIFY(m_presenter->shown.isEmpty());
        QCOMPARE(stored(), QStringList{QStringLiteral("Adams|555-Ada|Other")});
    }

    void cancelAsksOnlyWhenSomethingChanged() {
        addDoctors({QStringLiteral("Adams")});
        QVERIFY(openList());
        std::optional<Response> answer;
        connect(m_list->control(), &ui::ListControl::formDone, this,
                [&](Request, Response r) { answer = r; });
        // An untouched form closes on Cancel without asking anything.
        key(Qt::Key_Return, Qt::ControlModifier);
        ui::FormWindow* form = openForm();
        form->pressCancel();
        QVERIFY(!openForm());
        QVERIFY(m_presenter->shown.isEmpty());

        key(Qt::Key_Return, Qt::ControlModifier);
        form = openForm();
        edit(form, "specialtyEdit")->setText(QStringLiteral("Surgeon"));
        // With a field changed, closing asks message 10. Answering No keeps the form open and puts
        // the focus back in the first field.
        m_presenter->answerNext(Answer::No);
        form->close(); // the close box asks too
        QCOMPARE(m_presenter->numbers(), QList<int>{10});
        QCOMPARE(m_presenter->last().text, QStringLiteral("Are you sure you want to cancel?"));
        QVERIFY(openForm());
        QTRY_VERIFY(edit(form, "doctorsNameEdit")->hasFocus());
        // Yes closes the form, formDone reports Cancelled and nothing is written.
        m_presenter->answerNext(Answer::Yes);
        form->pressCancel();
        QVERIFY(!openForm());
        QCOMPARE(answer, Response::Cancelled);
        QCOMPARE(stored(), QStringList{QStringLiteral("Adams|555-Ada|")});
    }

    // Escape in a form is Cancel, question included; in the list it does nothing.
    void escapeCancelsAFormButNotAList_data() {
        // typed is the text put in the specialty field, answers the queued replies, asked the
        // messages expected and formStays whether the form survives Escape.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QList<Answer>>("answers");
        QTest::addColumn<QList<int>>("asked");
        QTest::addColumn<bool>("formStays");
        QTest::newRow("nothing altered") << QString() << QList<Answer>{} << QList<int>{} << false;
        QTest::newRow("altered, No")
            << QStringLiteral("Surgeon") << QList<Answer>{Answer::No} << QList<int>{10} << true;
        QTest::newRow("altered, Yes")
            << QStringLiteral("Surgeon") << QList<Answer>{Answer::Yes} << QList<int>{10} << false;
    }
    void escapeCancelsAFormButNotAList() {
        QFETCH(QString, typed);
        QFETCH(QList<Answer>, answers);
        QFETCH(QList<int>, asked);
        QFETCH(bool, formStays);
        addDoctors({QStringLiteral("Adams")});
        QVERIFY(openList());
        std::optional<Response> answer;
        // Goes with this test: a form left open is cancelled by cleanup(),
        // after `answer` is gone.
        QObject listener;
        // The connection is tied to the local listener, so it ends before `answer` goes out of
        // scope.
        connect(m_list->control(), &ui::ListControl::formDone, &listener, [&](Request, Response r) { answer = r; });
        // Escape on the list leaves it open.
        key(Qt::Key_Escape);
        QVERIFY(m_list->isVisible());

        key(Qt::Key_Return, Qt::ControlModifier);
        ui::FormWindow* form = openForm();
        QVERIFY(form);
        QTest::keyClicks(edit(form, "specialtyEdit"), typed);
        // The answers are queued before Escape, so the question is answered as it appears.
        for (Answer a : answers)
            m_presenter->answerNext(a);
        QTest::keyClick(edit(form, "specialtyEdit"), Qt::Key_Escape);
        QCOMPARE(m_presenter->numbers(), asked);
        QCOMPARE(openForm() != nullptr, formStays);
        if (!formStays)
            QCOMPARE(answer, Response::Cancelled);
        // In every row the stored doctor is unchanged.
        QCOMPARE(stored(), QStringList{QStringLiteral("Adams|555-Ada|")});
        QVERIFY(m_list->isVisible());
    }

    void viewModeIsReadOnlyAndWritesNothing() {
        addDoctors({QStringLiteral("Adams")});
        QVERIFY(openList());
        // Shift+Return opens the highlighted doctor in view mode.
        key(Qt::Key_Return, Qt::ShiftModifier);
        ui::FormWindow* form = openForm();
        QVERIFY(form);
        QCOMPARE(form->windowTitle(), QStringLiteral("View Record"));
        for (const char* name : {"doctorsNameEdit", "phoneNumberEdit", "specialtyEdit"})
            QVERIFY2(edit(form, name)->isReadOnly(), name);
        form->pressOk();
        QVERIFY(!openForm());
        QVERIFY(m_presenter->shown.isEmpty());
        QCOMPARE(stored(), QStringList{QStringLiteral("Adams|555-Ada|")});
    }

    void deleteAsksFirst_data() {
        QTest::addColumn<bool>("yes");
        QTest::newRow("No keeps the doctor") << false;
        QTest::newRow("Yes deletes, the next one is highlighted") << true;
    }
    void deleteAsksFirst() {
        QFETCH(bool, yes);
        addDoctors({QStringLiteral("Adams"), QStringLiteral("Baker"), QStringLiteral("Cole")});
        QVERIFY(openList());
        key(Qt::Key_Down);
        // The answer is queued before Delete, since the question comes up at once.
        m_presenter->answerNext(yes ? Answer::Yes : Answer::No);
        key(Qt::Key_Delete);
        QVERIFY(!openForm()); // no window for a delete
        QCOMPARE(m_presenter->numbers(), QList<int>{11});
        QCOMPARE(m_presenter->last().text,
                 QStringLiteral("Are you sure you want to delete the highlighted record?"));
        if (yes) {
            QCOMPARE(rows(), (QStringList{QStringLiteral("Adams"), QStringLiteral("Cole")}));
            // With Baker deleted, the highlight goes to the doctor that followed it.
            QCOMPARE(highlighted(), QStringLiteral("Cole"));
        } else {
            QCOMPARE(rows().size(), 3);
            QCOMPARE(highlighted(), QStringLiteral("Baker"));
        }
    }

    // Another window changed the doctor while the form was open: message 7,
    // the stored values come back, and Ctrl+H recalls what was typed.
    void aConflictShowsTheStoredRecordAndKeepsWhatWasTyped() {
        addDoctors({QStringLiteral("Adams")});
        QVERIFY(openList());
        key(Qt::Key_Return, Qt::ControlModifier);
        ui::FormWindow* form = openForm();
        {
            // Another context changes Adams's phone after the form has read the record.
            ui::WindowContext other(m_state->errors());
            other.buffer(TableId::Doctors)
                .setText(storage::DOC::DOCTORSNAME, QStringLiteral("Adams"));
            QVERIFY(other.table(TableId::Doctors).open());
            QVERIFY(other.table(TableId::Doctors).fetch(storage::DOC::ByName));
            other.buffer(TableId::Doctors).setText(storage::DOC::PHONENUMBER, QStringLiteral("555-9999"));
            QCOMPARE(other.table(TableId::Doctors).update(other.table(TableId::Doctors).snapshot()),
                     storage::WriteResult::Done);
        }
        edit(form, "specialtyEdit")->setText(QStringLiteral("Cardiology"));
        // OK finds that the stored record changed: message 7 is shown and the form stays open. The
        // form is refilled from the store, so the typed specialty is gone.
        form->pressOk();
        QCOMPARE(m_presenter->numbers(), QList<int>{7});
        QCOMPARE(m_presenter->last().text,
                 QStringLiteral("This record was changed by another station."));
        QVERIFY(openForm());
        QCOMPARE(edit(form, "phoneNumberEdit")->text(), QStringLiteral("555-9999"));
        QCOMPARE(edit(form, "specialtyEdit")->text(), QString());
        // Ctrl+H in a field brings back what was typed there before the conflict.
        QTest::keyClick(edit(form, "specialtyEdit"), Qt::Key_H, Qt::ControlModifier);
        QCOMPARE(edit(form, "specialtyEdit")->text(), QStringLiteral("Cardiology"));
        QCOMPARE(edit(form, "phoneNumberEdit")->text(),
                 QStringLiteral("555-9999")); // only that field
        // The second OK writes the stored phone together with the recalled specialty.
        form->pressOk();
        QCOMPARE(stored(), QStringList{QStringLiteral("Adams|555-9999|Cardiology")});
    }

    // Before any form has been saved, Ctrl+H blanks the field. After an OK, Ctrl+H in a new form
    // recalls that field's last saved value, here Pediatrics, leaving other fields alone.
    void historyKeyBlanksBeforeTheFirstOkThenRecalls() {
        QVERIFY(openList());
        key(Qt::Key_Insert);
        ui::FormWindow* form = openForm();
        edit(form, "doctorsNameEdit")->setText(QStringLiteral("Typed"));
        QTest::keyClick(edit(form, "doctorsNameEdit"), Qt::Key_H, Qt::ControlModifier);
        QCOMPARE(edit(form, "doctorsNameEdit")->text(), QString());
        edit(form, "doctorsNameEdit")->setText(QStringLiteral("Hart"));
        edit(form, "specialtyEdit")->setText(QStringLiteral("Pediatrics"));
        form->pressOk();
        key(Qt::Key_Insert);
        form = openForm();
        QTest::keyClick(edit(form, "specialtyEdit"), Qt::Key_H, Qt::ControlModifier);
        QCOMPARE(edit(form, "specialtyEdit")->text(), QStringLiteral("Pediatrics"));
        QCOMPARE(edit(form, "doctorsNameEdit")->text(), QString());
    }

    void typingALetterFindsTheFirstNameWithIt() {
        // In case-insensitive name order these read adams, Baker, Smith, stone, Young. "s" finds
        // Smith because m comes before t.
        addDoctors({QStringLiteral("adams"), QStringLiteral("stone"), QStringLiteral("Baker"),
                    QStringLiteral("Smith"), QStringLiteral("Young")});
        QVERIFY(openList());
        QTest::keyClicks(view(), QStringLiteral("s"));
        QCOMPARE(highlighted(), QStringLiteral("Smith"));
        QTest::keyClicks(view(), QStringLiteral("B"));
        QCOMPARE(highlighted(), QStringLiteral("Baker"));
        // No name starts with z or later, so the locator goes to the last row.
        QTest::keyClicks(view(), QStringLiteral("z")); // nothing from Z on: the last
        QCOMPARE(highlighted(), QStringLiteral("Young"));
    }

    void writeFailuresAskWhatToDo() {
        addDoctors({QStringLiteral("Adams")});
        QVERIFY(openList());
        // A second raw SQLite connection to the same database file.
        sqlite3* other = nullptr;
        sqlite3_open(qPrintable(m_dir->filePath(QStringLiteral("support.db"))), &other);
        key(Qt::Key_Return, Qt::ControlModifier);
        ui::FormWindow* form = openForm();
        edit(form, "specialtyEdit")->setText(QStringLiteral("Surgeon"));
        // BEGIN IMMEDIATE takes the write lock, so the form's write fails.
        QCOMPARE(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
        // Ok answers message 28 and Cancel answers message 37, whose default button is Cancel.
        // Cancel leaves the form open.
        m_presenter->answerNext(Answer::Ok);
        m_presenter->answerNext(Answer::Cancel);
        form->pressOk();
        QCOMPARE(m_presenter->numbers(), (QList<int>{28, 37}));
        QCOMPARE(m_presenter->last().defaultButton, Answer::Cancel);
        QVERIFY(openForm());
        m_presenter->clear();
        // Once the lock is released, the same OK succeeds.
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        form->pressOk();
        QVERIFY(!openForm());
        QCOMPARE(stored(), QStringList{QStringLiteral("Adams|555-Ada|Surgeon")});

        // A delete that fails: 13, then 36; No gives up and keeps the doctor.
        sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        // Queued in order: Yes to the delete question (11), Ok to message 13 and No to message 36.
        m_presenter->answerNext(Answer::Yes);
        m_presenter->answerNext(Answer::Ok);
        m_presenter->answerNext(Answer::No);
        key(Qt::Key_Delete);
        QCOMPARE(m_presenter->numbers(), (QList<int>{11, 13, 36}));
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(other);
        QCOMPARE(rows(), QStringList{QStringLiteral("Adams")});
    }

    void aListOpenedToViewOpensNoForm() {
        addDoctors({QStringLiteral("Adams")});
        // A list opened to view only.
        QVERIFY(openList(Request::View));
        for (ui::ListCommand c :
             {ui::ListCommand::Insert, ui::ListCommand::Change, ui::ListCommand::Delete})
            QVERIFY2(!m_list->button(c)->isEnabled(), qPrintable(m_list->button(c)->text()));
        QCOMPARE(m_list->popupEntries(),
                 (QStringList{QStringLiteral("&View"), QStringLiteral("List Formats")}));
        // A double-click on the first row, Shift+Return and Insert must all leave no form open.
        QTest::mouseDClick(view()->viewport(), Qt::LeftButton, {},
                           view()->visualRect(view()->model()->index(0, 0)).center());
        key(Qt::Key_Return, Qt::ShiftModifier);
        key(Qt::Key_Insert);
        QVERIFY(!openForm());
    }

    void aListOpenedToSelect_data() {
        QTest::addColumn<bool>("select");
        QTest::newRow("Close answers cancelled") << false;
        QTest::newRow("Select answers completed with the record") << true;
    }
    void aListOpenedToSelect() {
        QFETCH(bool, select);
        addDoctors({QStringLiteral("Adams"), QStringLiteral("Baker")});
        std::optional<Response> answer;
        // Opened to select; the callback receives the response when the list ends.
        m_list = qobject_cast<ui::ListWindow*>(
            reference::BrowseDoctors(*m_context, Request::Select, [&](Response r) { answer = r; }));
        ui::WindowHost::show(m_list);
        QPushButton* selectButton = m_list->button(ui::ListCommand::Select);
        QVERIFY(selectButton->isVisible() && selectButton->isEnabled() &&
                selectButton->isDefault());
        // Down highlights Baker, and Select leaves that record in the context's buffer.
        key(Qt::Key_Down);
        if (select)
            selectButton->click();
        else
            m_list->closeButton()->click();
        QCOMPARE(answer, select ? Response::Completed : Response::Cancelled);
        if (select)
            QCOMPARE(m_context->buffer(TableId::Doctors).text(storage::DOC::DOCTORSNAME),
                     QStringLiteral("Baker"));
    }

    void windowsCannotShrinkBelowTheirOpeningSize() {
        addDoctors({QStringLiteral("Adams")});
        QVERIFY(openList());
        // The minimum size is set to the opening size, so a resize below it is clamped.
        QCOMPARE(m_list->minimumSize(), m_list->size());
        m_list->resize(m_list->width() - 50, m_list->height() - 50);
        QVERIFY(m_list->width() >= m_list->minimumWidth());
        key(Qt::Key_Insert);
        ui::FormWindow* form = openForm();
        QCOMPARE(form->minimumSize(), form->size());
    }

    void scrollingThroughManyDoctors() {
        QStringList names;
        // The zero-padded numbers, "Doctor 000" to "Doctor 299", make name order match number
        // order.
        for (int i = 0; i < 300; ++i)
            names << QStringLiteral("Doctor %1").arg(i, 3, 10, QLatin1Char('0'));
        addDoctors(names);
        QVERIFY(openList());
        const int page = view()->model()->rowCount();
        // The model holds a page of rows, fewer than the 300 in the table.
        QVERIFY(page > 3 && page < 300);
        QCOMPARE(rows().first(), names.first());
        key(Qt::Key_End);
        QCOMPARE(highlighted(), names.last());
        key(Qt::Key_Home);
        QCOMPARE(highlighted(), names.first());
        // Moving down past the page scrolls the window, so the highlighted row ends up last in
        // rows().
        for (int i = 0; i < page + 5; ++i)
            key(Qt::Key_Down);
        QCOMPARE(highlighted(), names[page + 5]);
        QCOMPARE(rows().last(), names[page + 5]);
        key(Qt::Key_PageDown);
        key(Qt::Key_PageUp);
        key(Qt::Key_Up);
        const int at = int(names.indexOf(highlighted()));
        QVERIFY(at > 0);
        // The window of rows is always consecutive doctors.
        const QStringList shown = rows();
        const int first = int(names.indexOf(shown.first()));
        QCOMPARE(shown, names.mid(first, shown.size()));

        // The scroll bar: its ends, and a thumb let go half-way lands near
        // the middle although every name begins with "Doctor ".
        QScrollBar* bar = m_list->list()->scrollBar();
        bar->triggerAction(QAbstractSlider::SliderToMaximum);
        QCOMPARE(rows().last(), names.last());
        QTRY_COMPARE(bar->value(), bar->maximum());
        bar->triggerAction(QAbstractSlider::SliderToMinimum);
        QCOMPARE(rows().first(), names.first());
        QTRY_COMPARE(bar->value(), 0);
        // Holding the thumb, moving it to half of the maximum and letting go repositions the list
        // at release.
        bar->setSliderDown(true);
        bar->setValue(bar->maximum() / 2);
        bar->setSliderDown(false);
        const int middle = int(names.indexOf(rows().first()));
        QVERIFY2(middle > 100 && middle < 200, qPrintable(rows().first()));
        // The bar's value settles later, and must come within a tenth of the maximum of the
        // half-way point.
        QTRY_VERIFY(std::abs(bar->value() - bar->maximum() / 2) < bar->maximum() / 10);
    }

    // Kept in the layouts store, per list and sort order; no file of the
    // list's own.
    void columnWidthsAreKeptBetweenRuns() {
        QVERIFY(openList());
        // The width is saved on close under BrowseDoctors / SortOrder1 in the layouts store and
        // read back when the list reopens.
        view()->horizontalHeader()->resizeSection(0, 222);
        m_list->close();
        delete m_list;
        QVERIFY(!m_state->layouts()
                     ->value(QStringLiteral("BrowseDoctors"), QStringLiteral("SortOrder1"))
                     .isEmpty());
        QVERIFY(!QFile::exists(m_dir->filePath(QStringLiteral("Formats.ini"))));
        QVERIFY(openList());
        QCOMPARE(view()->horizontalHeader()->sectionSize(0), 222);
    }

    // Right-click: the row under the pointer is highlighted first, then the
    // popup's entry presses its button.
    void thePopupActsOnTheRowUnderThePointer() {
        addDoctors({QStringLiteral("Adams"), QStringLiteral("Baker"), QStringLiteral("Cole")});
        QVERIFY(openList());
        // The centre of the third row, where Cole is.
        const QPoint onCole = view()->visualRect(view()->model()->index(2, 0)).center();
        QTest::mousePress(view()->viewport(), Qt::RightButton, {}, onCole);
        QTest::mouseRelease(view()->viewport(), Qt::RightButton, {}, onCole);
        QCOMPARE(highlighted(), QStringLiteral("Cole"));
        QMenu* popup = nullptr;
        // The popup opens asynchronously, so this waits for the active popup widget.
        QTRY_VERIFY((popup = qobject_cast<QMenu*>(QApplication::activePopupWidget())));
        for (QAction* a : popup->actions())
            if (a->text() == QStringLiteral("&Change"))
                a->trigger();
        popup->close();
        ui::FormWindow* form = openForm();
        QVERIFY(form);
        QCOMPARE(edit(form, "doctorsNameEdit")->text(), QStringLiteral("Cole"));
    }

    void helpButtonsOpenTheirTopics() {
        // The help object moves into m_state, so a raw pointer is kept to read what it recorded.
        auto help = std::make_unique<test::RecordingHelp>();
        test::RecordingHelp* recorded = help.get();
        m_state->setHelp(std::move(help));
        QVERIFY(openList());
        m_list->helpButton()->click();
        key(Qt::Key_Insert);
        openForm()->findChild<QPushButton*>(QStringLiteral("helpButton"))->click();
        // The list's help and then the form's help, in the order they were clicked.
        QCOMPARE(recorded->shown,
                 (QStringList{QStringLiteral("list doctors"), QStringLiteral("update doctors")}));
    }

    // Each list started from a menu gets a context of its own, which ends
    // (closing its files) with its window.
    void listsStartedSideBySideHaveContextsOfTheirOwn() {
        addDoctors({QStringLiteral("Adams")});
        // Each call opens its own list with its own context, apart from m_context.
        reference::startBrowseDoctors();
        reference::startBrowseDoctors();
        QList<ui::ListWindow*> lists;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* l = qobject_cast<ui::ListWindow*>(w))
                lists << l;
        QCOMPARE(lists.size(), 2);
        // A form opened from the first list leaves the second one enabled.
        lists[0]->changeRecord(); // a form on the first list leaves the second usable
        QVERIFY(openForm());
        QVERIFY(lists[1]->isEnabled() && lists[1]->button(ui::ListCommand::Insert)->isEnabled());
        openForm()->pressCancel();
        for (ui::ListWindow* l : lists)
            l->close();
        QApplication::processEvents();
        // Flushes the deferred deletes, so the closed lists and their contexts are destroyed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_context.reset(); // the test's own context holds the file open too
        QVERIFY(!QFile::exists(
            m_dir->filePath(QStringLiteral("support.db-wal")))); // every connection closed
        // A fresh context, so cleanup() has one to reset.
        m_context = std::make_unique<ui::WindowContext>(m_state->errors());
    }

    // The plan name is 32 characters long. The list column shows its first 20, "Blue Mountain
    // Health", and the form shows it whole.
    void planNamesShowTwentyCharacters() {
        ui::WindowContext other(m_state->errors());
        QVERIFY(other.table(TableId::PlanName).open());
        other.table(TableId::PlanName).prime();
        other.buffer(TableId::PlanName)
            .setText(storage::PLA::PLANNAME, QStringLiteral("Blue Mountain Health Cooperative"));
        QCOMPARE(other.table(TableId::PlanName).insert(), storage::WriteResult::Done);
        auto* list = qobject_cast<ui::ListWindow*>(reference::BrowsePlanName(*m_context));
        QVERIFY(list);
        ui::WindowHost::show(list);
        QCOMPARE(list->windowTitle(), QStringLiteral("List the Plan Name"));
        QCOMPARE(list->findChild<QTabBar*>()->tabText(0), QStringLiteral("&1) By Name"));
        QVERIFY(!list->button(ui::ListCommand::Select)->isVisible());
        QCOMPARE(list->list()->view()->model()->index(0, 0).data().toString(),
                 QStringLiteral("Blue Mountain Health"));
        list->changeRecord();
        ui::FormWindow* form = openForm();
        QVERIFY(form);
        QCOMPARE(edit(form, "planNameEdit")->text(),
                 QStringLiteral("Blue Mountain Health Cooperative"));
        form->pressCancel();
        delete list;
    }

    // The locator finds names in the language's order: a letter finds the
    // names that begin with it, accented or not.
    void aTypedLetterFindsNamesWithItAccentedOrNot_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");
        // The e-names in order are Éléonore and emma: on the base letters, "eleonore" comes before
        // "emma" because l is before m.
        QTest::newRow("e") << QStringLiteral("en_US") << QStringLiteral("e")
                           << QStringLiteral("Éléonore Dubois");
        QTest::newRow("E") << QStringLiteral("en_US") << QStringLiteral("E")
                           << QStringLiteral("Éléonore Dubois");
        QTest::newRow("é") << QStringLiteral("fr_FR") << QStringLiteral("é")
                           << QStringLiteral("Éléonore Dubois");
        // On the base letters, "zoeadams" comes before "zoemartin", so Zoe Adams is found first.
        QTest::newRow("z") << QStringLiteral("en_US") << QStringLiteral("z")
                           << QStringLiteral("Zoe Adams");
        // In English order å sorts as a, so the first a-name is Adam Smith.
        QTest::newRow("å in English is an a")
            << QStringLiteral("en_US") << QStringLiteral("å") << QStringLiteral("Adam Smith");
        // In Swedish order å sorts after z, so the first å-name is Åsa Berg.
        QTest::newRow("å in Swedish comes after z")
            << QStringLiteral("sv_SE") << QStringLiteral("å") << QStringLiteral("Åsa Berg");
        QTest::newRow("e in Swedish")
            << QStringLiteral("sv_SE") << QStringLiteral("E") << QStringLiteral("Éléonore Dubois");
    }
    void aTypedLetterFindsNamesWithItAccentedOrNot() {
        QFETCH(QString, locale);
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        // Sets the collation locale for this row. The guard restores en_US even when a check
        // returns early.
        storage::collation::setLocale(QLocale(locale));
        const auto back = qScopeGuard([] {
            storage::collation::setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        });
        addDoctors({QStringLiteral("Zoé Martin"), QStringLiteral("emma stone"),
                    QStringLiteral("Dupont"), QStringLiteral("Éléonore Dubois"),
                    QStringLiteral("Zoe Adams"), QStringLiteral("Åsa Berg"),
                    QStringLiteral("Adam Smith"), QStringLiteral("Young")});
        QVERIFY(openList());
        // Typing y first puts the highlight on Young, so the expected row must be reached by the
        // letter under test.
        type(QStringLiteral("y"));
        QCOMPARE(highlighted(), QStringLiteral("Young"));
        type(typed);
        QCOMPARE(highlighted(), expected);
    }
};

// QTEST_MAIN creates a QApplication, which the widgets need.
QTEST_MAIN(DoctorsTest)
#include "tst_doctors.moc"
