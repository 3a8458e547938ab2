// The medications and family history windows driven as a user would: the
// record a form writes is read back from the file byte by byte at the
// offsets of its layout; the active rules, the print key, the list's person
// and its "Show inactive" box.
#include "MemorySettingsStore.h"
#include "ScriptedPresenter.h"
#include "TempWorkDir.h"
#include "medications/Medications.h"
#include "medications/RefillReminders.h"
#include "platform/Settings.h"
#include "storage/Codec.h"
#include "storage/Fields.h"
#include "storage/TableManager.h"
#include "ui/AppState.h"
#include "ui/Formats.h"
#include "ui/Now.h"
#include "ui/form/FormWindow.h"
#include "ui/list/BrowseList.h"
#include "ui/list/ListWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

#include <sqlite3.h>

using namespace kelvora;
using namespace kelvora::storage;
using ui::Answer;
using ui::Request;

namespace {

// A fixed clock installed through ui::setNowSource in init. Every "today" the code compares
// against, including stamping an inactive date, finding due reminders and checking the day
// reminders were dismissed, is this day.
const QDateTime Now(QDate(2026, 6, 15), QTime(9, 30));

// Returns the first visible top-level form window, or null. The slots open at most one form at a
// time.
ui::FormWindow* openForm() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* f = qobject_cast<ui::FormWindow*>(w); f && f->isVisible())
            return f;
    return nullptr;
}

// Every stored record of a table as its bytes and memo, in stored order.
QList<QPair<QByteArray, QString>> rows(const QString& file, const char* table) {
    // Reads a table straight from the SQLite file, bypassing the program's storage classes, in the
    // order given by the pos column. If opening or preparing fails, `st` stays null, the loop is
    // skipped and the list comes back empty.
    QList<QPair<QByteArray, QString>> out;
    sqlite3* db = nullptr;
    sqlite3_open(qPrintable(file), &db);
    sqlite3_stmt* st = nullptr;
    const QByteArray sql = QByteArray("SELECT rec, memo FROM ") + table + " ORDER BY pos";
    sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr);
    while (st && sqlite3_step(st) == SQLITE_ROW)
        out.append({QByteArray(static_cast<const char*>(sqlite3_column_blob(st, 0)),
                               sqlite3_column_bytes(st, 0)),
                    QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)))});
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

// A text field as the file holds it: blank-padded to its width.
QByteArray padded(const char* text, int width) {
    // Pads with blanks up to the width, so padded("Acme", 40) is those 4 letters followed by 36
    // blanks.
    QByteArray b(text);
    return b + QByteArray(width - b.size(), ' ');
}

// Day and month take one byte each, followed by the year in two bytes, low byte first. For
// example, the year 2000 is 0x07D0 and is stored as D0 07.
QByteArray dateBytes(int day, int month, int year) {
    QByteArray b(4, '\0');
    b[0] = char(day);
    b[1] = char(month);
    b[2] = char(year & 0xff);
    b[3] = char(year >> 8);
    return b;
}

// KELVORA_GRAB_DIR keeps a picture of a window at its opening size to look at.
void grab(QWidget* window, const char* name) {
    if (const QByteArray dir = qgetenv("KELVORA_GRAB_DIR"); !dir.isEmpty()) {
        // Pending layout and paint events are run first, so the picture shows the window as laid
        // out.
        QApplication::processEvents();
        window->grab().save(QString::fromLocal8Bit(dir) + QLatin1Char('/') +
                            QString::fromLatin1(name) + QStringLiteral(".png"));
    }
}

} // namespace

// init builds a fresh folder, state, presenter, settings and context for each slot, and cleanup
// tears them down. No records or windows survive from one slot to the next.
class MedicationsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TempWorkDir> m_dir;
    // Owns the errors object and the settings store. m_context and m_settings both depend on it,
    // so it is reset after them in cleanup.
    std::unique_ptr<ui::AppState> m_state;
    // Shared because the state's errors object keeps the presenter as well. The slots queue
    // answers to it and read the messages it was asked to show.
    std::shared_ptr<test::ScriptedPresenter> m_presenter;
    std::unique_ptr<ui::WindowContext> m_context;
    // A QPointer, so it turns null if the list window is deleted elsewhere, and `delete m_list` in
    // cleanup then deletes nothing.
    QPointer<ui::ListWindow> m_list;
    // Points into the store that m_state owns after the move in init. It is valid only until
    // m_state is reset.
    test::MemorySettingsStore* m_settings = nullptr;

    // Stores one prescription whose refill reminder falls on the given date. The interval is free
    // text such as "30 days" or "as needed", and the active flag is "Y" or empty.
    void addDue(const QString& person, const QString& drug, const QDate& reminder,
                const QString& interval, bool active = true) {
        store(TableId::Prescripts, [&](Record& r) {
            r.setText(PRE::PERSONSNAME, person);
            r.setText(PRE::DRUGNAMEASPRESCRIBED, drug);
            r.setText(PRE::PHARMACYNAME, QStringLiteral("Corner Drug"));
            r.setText(PRE::REFILLEVERY, interval);
            r.setDate(PRE::REFILLREMINDERDATE, dateNumber(reminder));
            r.setText(PRE::ACTIVE, active ? QStringLiteral("Y") : QString());
        });
    }
    // Drug, date filled and reminder date of every prescription, stored order.
    QStringList refillDates() {
        // Decodes each stored record through a Record and formats it as "drug|filled|reminder"
        // with ISO dates. An unset filled date comes out empty, which is what the expected
        // "Today||…" strings rely on.
        QStringList out;
        const auto stored = rows(m_dir->filePath(QStringLiteral("PRESCRIP.db")), "PRESCRIP");
        for (const auto& [bytes, memo] : stored) {
            Record r(TableId::Prescripts);
            r.setBytes(bytes);
            out << r.text(PRE::DRUGNAMEASPRESCRIBED).trimmed() + QLatin1Char('|') +
                       dateFromNumber(r.date(PRE::DATEFILLED)).toString(Qt::ISODate) +
                       QLatin1Char('|') +
                       dateFromNumber(r.date(PRE::REFILLREMINDERDATE)).toString(Qt::ISODate);
        }
        return out;
    }
    medications::RefillReminders* remindersWindow() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* r = qobject_cast<medications::RefillReminders*>(w); r && r->isVisible())
                return r;
        return nullptr;
    }

    // Writes through a second WindowContext, so a record can be added without using m_context's
    // buffers or any form open on it. The table is opened and primed, then the buffer is filled
    // and inserted, and the insert must return Done.
    void store(TableId table, const std::function<void(Record&)>& fill) {
        ui::WindowContext other(m_state->errors());
        TableManager& tm = other.table(table);
        QVERIFY(tm.open());
        tm.prime();
        fill(other.buffer(table));
        QCOMPARE(tm.insert(), WriteResult::Done);
    }
    void addPrescription(const QString& person, const QString& drug, bool active,
                         const QString& printKey = {}) {
        store(TableId::Prescripts, [&](Record& r) {
            r.setText(PRE::PERSONSNAME, person);
            r.setText(PRE::DRUGNAMEASPRESCRIBED, drug);
            r.setText(PRE::ACTIVE, active ? QStringLiteral("Y") : QString());
            r.setText(PRE::PRINTKEY, printKey);
        });
    }
    // Opens the medications or family history list for a person. If the result is not a
    // ListWindow, null is returned and nothing is shown. The view gets focus so that the Insert
    // key sent by the slots reaches it.
    ui::ListWindow* openList(bool medications, const QString& person) {
        QWidget* w = medications ? medications::BrowsePrescripts(*m_context, person)
                                 : medications::BrowseFamilyHistory(*m_context, person);
        m_list = qobject_cast<ui::ListWindow*>(w);
        if (m_list) {
            ui::WindowHost::show(m_list);
            m_list->list()->view()->setFocus();
        }
        return m_list;
    }
    QTableView* view() const { return m_list->list()->view(); }
    // Returns the text of column 0 for each row, in the order the view shows them.
    QStringList listed() const {
        QStringList out;
        for (int r = 0; r < view()->model()->rowCount(); ++r)
            out << view()->model()->index(r, 0).data().toString();
        return out;
    }
    // A missing control is named in a warning and returned as null; callers check the result with
    // QVERIFY, either directly or through typeInto.
    template <typename W = QLineEdit> W* control(QWidget* form, const char* name) {
        W* w = form->findChild<W*>(QString::fromLatin1(name));
        if (!w)
            qWarning("no control %s", name);
        return w;
    }
    // Types into a control as a user does: focus, select what is there, keys.
    void typeInto(QWidget* w, const QString& text) {
        // Ctrl+A selects what the control already holds, so the typed text replaces any value the
        // form filled in.
        QVERIFY(w);
        w->setFocus();
        QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(w, text);
    }

private slots:
    // The fatal handler does nothing, so a fatal error is recorded without ending the run. Storage
    // for this slot goes into the temporary folder.
    void init() {
        m_dir = std::make_unique<test::TempWorkDir>();
        m_state = std::make_unique<ui::AppState>();
        m_presenter = std::make_shared<test::ScriptedPresenter>();
        m_state->errors().setPresenter(m_presenter);
        m_state->errors().setFatalHandler([](const ui::ShownMessage&) {});
        auto settings = std::make_unique<test::MemorySettingsStore>();
        m_settings = settings.get();
        m_state->setSettings(std::move(settings));
        m_context = std::make_unique<ui::WindowContext>(m_state->errors(),
                                                        StorageConfig{m_dir->path(), 300});
        ui::setNowSource([] { return Now; });
    }
    // An open form is cancelled with Yes queued for any question the cancel asks. Events are then
    // processed so that deferred deletions finish before the clock is reset and the context, the
    // state and, last, the folder go away.
    void cleanup() {
        if (ui::FormWindow* f = openForm()) {
            m_presenter->answerNext(Answer::Yes);
            f->pressCancel();
        }
        delete m_list;
        delete remindersWindow();
        QApplication::processEvents();
        ui::setNowSource({});
        m_context.reset();
        m_state.reset();
        m_dir.reset();
    }

    // A prescription typed into the form lands at the offsets of its layout.
    void aPrescriptionIsStoredAsItsLayoutSays() {
        // A doctor is stored first, so the doctor combo box has an entry for Key_Down to pick.
        store(TableId::Doctors,
              [](Record& r) { r.setText(DOC::DOCTORSNAME, QStringLiteral("Dr Adams")); });
        QVERIFY(openList(true, QStringLiteral("Ann Smith")));
        QCOMPARE(m_list->windowTitle(), QStringLiteral("Medications for Ann Smith"));
        // Insert on the list opens a new form for the list's person.
        QTest::keyClick(view(), Qt::Key_Insert);
        ui::FormWindow* form = openForm();
        QVERIFY(form);
        grab(form, "prescription-form-new");
        typeInto(control(form, "drugNameAsPrescribedEdit"), QStringLiteral("Lisinopril"));
        typeInto(control(form, "genericNameEdit"), QStringLiteral("lisinopril"));
        typeInto(control(form, "purposeEdit"), QStringLiteral("blood pressure"));
        typeInto(control(form, "mgSizeEdit"), QStringLiteral("10 mg"));
        typeInto(control(form, "formEdit"), QStringLiteral("tablet"));
        typeInto(control(form, "manufacturerNameEdit"), QStringLiteral("Acme"));
        typeInto(control(form, "rxNumberEdit"), QStringLiteral("RX-77"));
        // The form's pages are reached by index; each page's fields are typed on their own page.
        form->sheet()->setCurrentIndex(1);
        auto* doctor = control<QComboBox>(form, "prescribingDoctorComboBox");
        QVERIFY(doctor);
        doctor->setFocus();
        QTest::keyClick(doctor, Qt::Key_Down); // picks the first doctor in the list
        typeInto(control(form, "pharmacyNameEdit"), QStringLiteral("Corner Drug"));
        typeInto(control(form, "costEdit"), QStringLiteral("12.34"));
        grab(form, "prescription-form-who");
        form->sheet()->setCurrentIndex(2);
        typeInto(control(form, "takeWhenEdit"), QStringLiteral("mornings"));
        typeInto(control(form, "numberEdit"), QStringLiteral("30"));
        // Dates are typed in the display format that ui::formatDate produces from a date number,
        // as a user would type them.
        typeInto(control(form, "dateFilledEdit"), ui::formatDate(dateNumber(QDate(2026, 6, 1))));
        form->sheet()->setCurrentIndex(3);
        typeInto(control(form, "numberRefillsEdit"), QStringLiteral("5"));
        typeInto(control(form, "refillEveryEdit"), QStringLiteral("30 days"));
        typeInto(control(form, "refillReminderDateEdit"),
                 ui::formatDate(dateNumber(QDate(2026, 6, 28))));
        form->sheet()->setCurrentIndex(4);
        auto* notes = form->findChild<QPlainTextEdit*>();
        QVERIFY(notes);
        notes->setFocus();
        QTest::keyClicks(notes, QStringLiteral("with food"));
        QTest::mouseClick(form->okButton(), Qt::LeftButton);
        QVERIFY(!openForm());
        QCOMPARE(listed(), QStringList{QStringLiteral("Lisinopril")});
        grab(m_list, "medications-list");

        const auto stored = rows(m_dir->filePath(QStringLiteral("PRESCRIP.db")), "PRESCRIP");
        QCOMPARE(stored.size(), 1);
        const QByteArray& b = stored[0].first;
        // The whole record is 606 bytes. Each following check covers one field at its offset and
        // width, and the last field starts at 486.
        QCOMPARE(b.size(), 606);
        QCOMPARE(b.mid(0, 60), padded("Lisinopril", 60));
        QCOMPARE(b.mid(60, 60), padded("lisinopril", 60));
        QCOMPARE(b.mid(120, 35), padded("blood pressure", 35));
        QCOMPARE(b.mid(155, 20), padded("RX-77", 20));
        QCOMPARE(b.mid(175, 40), padded("Ann Smith", 40));
        QCOMPARE(b.mid(215, 30), padded("Dr Adams", 30));
        QCOMPARE(b.mid(245, 4), dateBytes(1, 6, 2026));
        // Cost "12.34" is stored as the nibbles 0 0001234: a sign nibble followed by seven digits
        // with two implied decimal places.
        QCOMPARE(b.mid(249, 4), QByteArray::fromHex("00001234")); // sign nibble, then 7 digits
        QCOMPARE(b.mid(253, 20), padded("tablet", 20));
        QCOMPARE(b.mid(273, 20), padded("10 mg", 20));
        // The quantity 30 is 0x1E, stored in two bytes with the low byte first.
        QCOMPARE(b.mid(293, 2), QByteArray::fromHex("1e00"));
        QCOMPARE(b.mid(295, 40), padded("Acme", 40));
        // Fifty blanks: a text field left empty is still blank-padded to its width.
        QCOMPARE(b.mid(335, 50), padded("", 50));
        QCOMPARE(b.mid(385, 40), padded("Corner Drug", 40));
        QCOMPARE(b.mid(425, 20), padded("mornings", 20));
        // Number of refills 5 is stored as an IEEE double with the low byte first: 5.0 is
        // 0x4014000000000000, reversed into 00 00 00 00 00 00 14 40.
        QCOMPARE(b.mid(445, 8), QByteArray::fromHex("0000000000001440")); // 5.0
        QCOMPARE(b.mid(453, 4), QByteArray(4, '\0'));
        QCOMPARE(b.mid(457, 20), padded("30 days", 20));
        QCOMPARE(b.mid(477, 4), dateBytes(28, 6, 2026));
        QCOMPARE(b.mid(481, 1), QByteArray("Y"));
        // A new active prescription has no inactive date, so this field holds four zero bytes.
        QCOMPARE(b.mid(482, 4), QByteArray(4, '\0'));
        // The first print key is "1", followed by a zero byte.
        QCOMPARE(b.mid(486, 2), QByteArray("1\0", 2)); // zero-terminated
        // The notes page is not in the record bytes; it is stored in the memo column.
        QCOMPARE(stored[0].second, QStringLiteral("with food"));
    }

    // New is active; unticking stamps today as the day it stopped, ticking
    // again clears it.
    void activeStampsAndClearsTheInactiveDate_data() {
        QTest::addColumn<int>("clicks");
        QTest::addColumn<QByteArray>("active");
        QTest::addColumn<QByteArray>("inactiveDate");
        QTest::newRow("left as new") << 0 << QByteArray("Y") << QByteArray(4, '\0');
        // One Space leaves the flag as a blank and stamps the fixed day as the inactive date. A
        // second Space clears the date back to zeros.
        QTest::newRow("unticked") << 1 << QByteArray(" ") << dateBytes(15, 6, 2026);
        QTest::newRow("unticked and ticked") << 2 << QByteArray("Y") << QByteArray(4, '\0');
    }
    // The active box is on page 2. It is ticked on a new form, and each Space toggles it.
    void activeStampsAndClearsTheInactiveDate() {
        QFETCH(int, clicks);
        QFETCH(QByteArray, active);
        QFETCH(QByteArray, inactiveDate);
        QVERIFY(openList(true, QStringLiteral("Ann")));
        QTest::keyClick(view(), Qt::Key_Insert);
        ui::FormWindow* form = openForm();
        QVERIFY(form);
        typeInto(control(form, "drugNameAsPrescribedEdit"), QStringLiteral("Aspirin"));
        form->sheet()->setCurrentIndex(2);
        auto* box = control<QCheckBox>(form, "activeCheckBox");
        QVERIFY(box && box->isChecked());
        box->setFocus();
        for (int i = 0; i < clicks; ++i)
            QTest::keyClick(box, Qt::Key_Space);
        QTest::mouseClick(form->okButton(), Qt::LeftButton);
        QVERIFY(!openForm());
        const auto stored = rows(m_dir->filePath(QStringLiteral("PRESCRIP.db")), "PRESCRIP");
        QCOMPARE(stored.size(), 1);
        QCOMPARE(stored[0].first.mid(481, 1), active);
        QCOMPARE(stored[0].first.mid(482, 4), inactiveDate);
    }

    // The print key is one more than the largest stored, read as a number.
    void thePrintKeyTakesTheNextNumber_data() {
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QByteArray>("next");
        QTest::newRow("first") << QStringList() << QByteArray("1");
        QTest::newRow("after 1 and 2")
            << QStringList{QStringLiteral("1"), QStringLiteral("2")} << QByteArray("3");
        QTest::newRow("past 9, not in text order")
            << QStringList{QStringLiteral("9"), QStringLiteral("10"), QStringLiteral("2")}
            << QByteArray("11");
    }
    // The existing keys belong to Bob while the new record is for Ann, so numbering runs across
    // all people. With keys "9", "10" and "2", taking the largest as text would give "9" and then
    // 10. Read as numbers, the largest is 10, so the next key is 11.
    void thePrintKeyTakesTheNextNumber() {
        QFETCH(QStringList, keys);
        QFETCH(QByteArray, next);
        for (const QString& k : keys)
            addPrescription(QStringLiteral("Bob"), QStringLiteral("Drug ") + k, true, k);
        QVERIFY(openList(true, QStringLiteral("Ann")));
        QTest::keyClick(view(), Qt::Key_Insert);
        ui::FormWindow* form = openForm();
        QVERIFY(form);
        typeInto(control(form, "drugNameAsPrescribedEdit"), QStringLiteral("Aspirin"));
        QTest::mouseClick(form->okButton(), Qt::LeftButton);
        const auto stored = rows(m_dir->filePath(QStringLiteral("PRESCRIP.db")), "PRESCRIP");
        QCOMPARE(stored.size(), keys.size() + 1);
        // The new key is compared together with its zero byte, so "11" must be stored as 3 bytes.
        QCOMPARE(stored.last().first.mid(486, next.size() + 1), next + '\0');
    }

    // The list shows the person's own prescriptions by drug name, the
    // active ones unless "Show inactive" is ticked.
    void theListShowsThePersonsPrescriptions() {
        // "Ann" and "ANN" must both match the list's person, while Bob's prescription is left out.
        // Codeine is inactive and stays hidden until the box is ticked. Rows are sorted by drug
        // name, not by the order they were stored.
        addPrescription(QStringLiteral("Ann"), QStringLiteral("Zinc"), true);
        addPrescription(QStringLiteral("Bob"), QStringLiteral("Beta"), true);
        addPrescription(QStringLiteral("ANN"), QStringLiteral("Aspirin"), true);
        addPrescription(QStringLiteral("Ann"), QStringLiteral("Codeine"), false);
        QVERIFY(openList(true, QStringLiteral("Ann")));
        QCOMPARE(listed(), (QStringList{QStringLiteral("Aspirin"), QStringLiteral("Zinc")}));
        auto* box = m_list->findChild<QCheckBox*>(QStringLiteral("showInactiveCheckBox"));
        QVERIFY(box);
        QVERIFY(!box->isChecked());
        QCOMPARE(box->accessibleName(), QStringLiteral("Show inactive"));
        QTest::mouseClick(box, Qt::LeftButton);
        QCOMPARE(listed(), (QStringList{QStringLiteral("Aspirin"), QStringLiteral("Codeine"),
                                        QStringLiteral("Zinc")}));
        QTest::mouseClick(box, Qt::LeftButton);
        QCOMPARE(listed(), (QStringList{QStringLiteral("Aspirin"), QStringLiteral("Zinc")}));
        // What the doctor's summary reads.
        QCOMPARE(int(medications::activeMedications(*m_context, QStringLiteral("ann")).size()), 2);
    }

    // A family history record typed into its form lands at its offsets;
    // Treated is "Y" or "N".
    void aFamilyHistoryRecordIsStoredAsItsLayoutSays_data() {
        QTest::addColumn<bool>("tick");
        QTest::addColumn<QByteArray>("treated");
        QTest::newRow("treated") << true << QByteArray("Y");
        QTest::newRow("not treated") << false << QByteArray("N");
    }
    void aFamilyHistoryRecordIsStoredAsItsLayoutSays() {
        QFETCH(bool, tick);
        QFETCH(QByteArray, treated);
        // The form takes the person's name from the list it was opened from.
        QVERIFY(openList(false, QStringLiteral("Ann Smith")));
        QCOMPARE(m_list->windowTitle(), QStringLiteral("Family History for Ann Smith"));
        QTest::keyClick(view(), Qt::Key_Insert);
        ui::FormWindow* form = openForm();
        QVERIFY(form);
        QCOMPARE(control(form, "personsNameEdit")->text(), QStringLiteral("Ann Smith"));
        typeInto(control(form, "relativesNameEdit"), QStringLiteral("Joe Smith"));
        typeInto(control(form, "relationToPersonEdit"), QStringLiteral("father"));
        typeInto(control(form, "diseaseEdit"), QStringLiteral("diabetes"));
        typeInto(control(form, "yearOfIllnessEdit"), QStringLiteral("1990"));
        typeInto(control(form, "yearOfPassingEdit"), QStringLiteral("2010"));
        // The treated box starts unticked; without a Space, the stored value must be "N".
        if (tick) {
            auto* box = control<QCheckBox>(form, "treatedCheckBox");
            QVERIFY(box);
            box->setFocus();
            QTest::keyClick(box, Qt::Key_Space);
        }
        auto* doctor = control<QComboBox>(form, "primaryDoctorComboBox");
        QVERIFY(doctor);
        doctor->setFocus();
        // A name typed into the editable doctor combo box that is not in the doctors list. The
        // queued No answers the question that follows about adding it.
        QTest::keyClicks(doctor->lineEdit(), QStringLiteral("Dr Who"));
        auto* notes = form->findChild<QPlainTextEdit*>();
        notes->setFocus();
        QTest::keyClicks(notes, QStringLiteral("type 2"));
        grab(form, "family-history-form");
        m_presenter->answerNext(Answer::No); // not added to the doctors list
        QTest::mouseClick(form->okButton(), Qt::LeftButton);
        // QTRY_VERIFY waits, because closing the form follows the presenter's answer.
        QTRY_VERIFY(!openForm());
        QCOMPARE(listed(), QStringList{QStringLiteral("Joe Smith")});
        grab(m_list, "family-history-list");
        const auto stored = rows(m_dir->filePath(QStringLiteral("FAMILYHI.db")), "FAMILYHI");
        QCOMPARE(stored.size(), 1);
        const QByteArray& b = stored[0].first;
        // The record is 209 bytes. The years are stored as four ASCII digits, and Treated is a
        // single "Y" or "N" byte.
        QCOMPARE(b.size(), 209);
        QCOMPARE(b.mid(0, 50), padded("Ann Smith", 50));
        QCOMPARE(b.mid(50, 40), padded("Joe Smith", 40));
        QCOMPARE(b.mid(90, 40), padded("father", 40));
        QCOMPARE(b.mid(130, 4), QByteArray("1990"));
        QCOMPARE(b.mid(134, 20), padded("diabetes", 20));
        QCOMPARE(b.mid(154, 1), treated);
        QCOMPARE(b.mid(155, 4), QByteArray("2010"));
        QCOMPARE(b.mid(159, 50), padded("Dr Who", 50));
        QCOMPARE(stored[0].second, QStringLiteral("type 2"));
    }

    // The household's due prescriptions (today or past, active) in one
    // window; "Refilled" moves a row on by its interval, or by the date typed
    // when the interval reads as none.
    void refilledMovesTheDatesOn() {
        // Four prescriptions: one due before the fixed day, one due on it, one due the day after,
        // and one inactive. Only the first two are due, so the window lists two rows.
        addDue(QStringLiteral("Ann"), QStringLiteral("Past"), QDate(2026, 6, 1),
               QStringLiteral("30 days"));
        addDue(QStringLiteral("Bob"), QStringLiteral("Today"), QDate(2026, 6, 15),
               QStringLiteral("as needed"));
        addDue(QStringLiteral("Ann"), QStringLiteral("Tomorrow"), QDate(2026, 6, 16),
               QStringLiteral("monthly"));
        addDue(QStringLiteral("Ann"), QStringLiteral("Stopped"), QDate(2026, 6, 1),
               QStringLiteral("monthly"), false);
        medications::ReminderSchedule schedule;
        // check() shows the window when something is due and returns true.
        QVERIFY(schedule.check());
        medications::RefillReminders* window = remindersWindow();
        QVERIFY(window);
        QCOMPARE(window->windowTitle(), QStringLiteral("Refill Reminders"));
        QTableWidget* table = window->table();
        QCOMPARE(table->rowCount(), 2);
        QCOMPARE(table->item(0, 0)->text(), QStringLiteral("Ann"));
        QCOMPARE(table->item(0, 1)->text(), QStringLiteral("Past"));
        QCOMPARE(table->item(0, 2)->text(), QStringLiteral("Corner Drug"));
        QCOMPARE(table->item(1, 1)->text(), QStringLiteral("Today"));
        grab(window, "refill-reminders");
        auto* refilled = window->findChild<QPushButton*>(QStringLiteral("refilledButton"));
        QVERIFY(refilled);
        // Refilling the "30 days" row sets the filled date to today and the reminder to 30 days
        // on. The row is no longer due, so the table drops to one row.
        QTest::mouseClick(refilled, Qt::LeftButton); // the first row
        QCOMPARE(refillDates().at(0), QStringLiteral("Past|2026-06-15|2026-07-15"));
        QCOMPARE(table->rowCount(), 1);
        table->setFocus();
        // The record of shown messages is cleared, so numbers() below lists only what the next
        // click shows.
        m_presenter->shown.clear();
        // "as needed" gives no interval, so the click shows RefillDateNeeded and leaves the record
        // as it was, with no filled date.
        QTest::mouseClick(refilled, Qt::LeftButton); // "as needed": asks for the date
        QCOMPARE(m_presenter->numbers(), QList<int>{medications::RefillDateNeeded});
        QCOMPARE(refillDates().at(1), QStringLiteral("Today||2026-06-15"));
        auto* next = window->findChild<QLineEdit*>(QStringLiteral("nextReminderEdit"));
        QVERIFY(next);
        // Once a next date is typed, the click stores today as the filled date and the typed date
        // as the reminder.
        QTest::keyClicks(next, ui::formatDate(dateNumber(QDate(2026, 7, 1))));
        QTest::mouseClick(refilled, Qt::LeftButton);
        QCOMPARE(refillDates().at(1), QStringLiteral("Today|2026-06-15|2026-07-01"));
        // With no rows left, the window closes itself. The prescription due the day after was
        // never due, so it is untouched.
        QTRY_VERIFY(!remindersWindow()); // nothing left: the window closes
        QCOMPARE(refillDates().at(2), QStringLiteral("Tomorrow||2026-06-16"));
    }

    // Reminders wait for no open form, show once a day, and stay away when
    // turned off or dismissed today.
    void remindersShowOnlyWhenTheyMay_data() {
        // Each row gives the refill reminders setting, the ISO day reminders were last dismissed,
        // whether a form is open, and whether check() must show the window.
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("dismissedOn");
        QTest::addColumn<bool>("formOpen");
        QTest::addColumn<bool>("shown");
        QTest::newRow("due") << QString() << QString() << false << true;
        QTest::newRow("turned off") << QStringLiteral("No") << QString() << false << false;
        QTest::newRow("dismissed today")
            << QString() << QStringLiteral("2026-06-15") << false << false;
        QTest::newRow("dismissed yesterday")
            << QString() << QStringLiteral("2026-06-14") << false << true;
        QTest::newRow("a form is open") << QString() << QString() << true << false;
    }
    void remindersShowOnlyWhenTheyMay() {
        QFETCH(QString, setting);
        QFETCH(QString, dismissedOn);
        QFETCH(bool, formOpen);
        QFETCH(bool, shown);
        addDue(QStringLiteral("Ann"), QStringLiteral("Past"), QDate(2026, 6, 1),
               QStringLiteral("30 days"));
        using namespace platform::setting;
        // "No" turns reminders off. A dismissal stored as the fixed day hides them, while one from
        // the day before does not.
        if (!setting.isEmpty())
            m_settings->setValue(RefillReminders.section.toString(),
                                 RefillReminders.name.toString(), setting);
        if (!dismissedOn.isEmpty())
            m_settings->setValue(RemindersDismissed.section.toString(),
                                 RemindersDismissed.name.toString(), dismissedOn);
        // A form opened from the family history list must hold the reminders back.
        if (formOpen) {
            QVERIFY(openList(false, QStringLiteral("Ann")));
            QTest::keyClick(view(), Qt::Key_Insert);
            QVERIFY(openForm());
        }
        medications::ReminderSchedule schedule;
        QCOMPARE(schedule.check(), shown);
        QCOMPARE(remindersWindow() != nullptr, shown);
        // With the form cancelled, the next check() shows the reminders that were held back.
        if (formOpen) { // once the form is gone, the next look shows them
            m_presenter->answerNext(Answer::Yes);
            openForm()->pressCancel();
            QVERIFY(schedule.check());
        }
        if (shown) {
            // After showing, a second check() on the same day returns false.
            QVERIFY(!schedule.check()); // once a day
            // Dismiss closes the window and stores the fixed day, in ISO form, as the day
            // reminders were dismissed.
            QTest::mouseClick(
                remindersWindow()->findChild<QPushButton*>(QStringLiteral("dismissButton")),
                Qt::LeftButton);
            QTRY_VERIFY(!remindersWindow());
            QCOMPARE(m_settings->value(RemindersDismissed.section.toString(),
                                       RemindersDismissed.name.toString()),
                     QStringLiteral("2026-06-15"));
        }
    }
};

QTEST_MAIN(MedicationsTest)
#include "tst_medications.moc"
