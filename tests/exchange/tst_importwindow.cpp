// "Import Readings" as a user meets it: a file name typed, the mapping the
// window detected corrected with the keyboard, OK; then what was stored,
// what was skipped as a duplicate, and what a failure or Cancel leaves.

#include "MemorySettingsStore.h"
#include "ScriptedPresenter.h"
#include "TempWorkDir.h"

#include "exchange/ImportWindow.h"
#include "storage/Codec.h"
#include "storage/Fields.h"
#include "storage/KeyReader.h"
#include "ui/AppState.h"
#include "ui/WindowContext.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <sqlite3.h>

using namespace kelvora;
using namespace Qt::StringLiterals;
using storage::TableId;

namespace {

// Slashes with no day above 12: the window reads them month first and the
// user says they are day first. Line 5 is out of range, line 6 a meter's
// event.
const QByteArray Readings = "Glucose export for Ann\n"
                            "Date,Time,Glucose (mmol/L),Notes\n"
                            "01/02/2025,07:30,5.6,fasting\n"
                            "02/02/2025,19:45,7.1,after dinner\n"
                            "03/02/2025,08:00,60.0,\n"
                            "03/02/2025,08:05,,sensor started\n";

// Returns a shown top-level window with that name or nullptr, so QTRY_VERIFY can wait for a window
// to appear or go.
QWidget* window(const QString& name) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == name && w->isVisible())
            return w;
    return nullptr;
}

// Does nothing unless KELVORA_GRAB_DIR is set; then saves a picture of the window there under
// name.
void grab(QWidget* w, const QString& name) {
    if (const QByteArray dir = qgetenv("KELVORA_GRAB_DIR"); !dir.isEmpty())
        w->grab().save(QString::fromLocal8Bit(dir) + u'/' + name + u".png");
}

// After the destructor body, members go in reverse order: presenter, then state, then dir.
struct Fixture {
    test::TempWorkDir dir;
    ui::AppState state;
    std::shared_ptr<test::ScriptedPresenter> presenter =
        std::make_shared<test::ScriptedPresenter>();

    Fixture() {
        state.errors().setPresenter(presenter);
        state.setSettings(std::make_unique<test::MemorySettingsStore>());
        state.setPersonName(u"Ann Smith"_s);
    }
    // The windows and their contexts go before the process state they use.
    ~Fixture() {
        for (QWidget* w : QApplication::topLevelWidgets())
            w->close();
        // Closing may only schedule deletion; flushing DeferredDelete deletes such windows before
        // state and dir are destroyed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    Fixture(const Fixture&) = delete;
    Fixture& operator=(const Fixture&) = delete;

    // Returns the file's path, or an empty string if it cannot be opened or is written short.
    QString write(const QByteArray& bytes, const QString& name = u"meter.csv"_s) {
        QFile f(dir.filePath(name));
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            return {};
        return f.fileName();
    }

    // The stored glucose readings, oldest first by line of insertion.
    QStringList stored() {
        // A context made just for this read and closed again before returning.
        ui::WindowContext context(state.errors());
        QStringList out;
        if (!context.relation(TableId::Glucose).open())
            return {u"cannot open"_s};
        storage::KeyReader reader(context.table(TableId::Glucose),
                                  storage::Key::storedOrder(TableId::Glucose));
        reader.setToStart();
        while (reader.next()) {
            const storage::Record& r = context.buffer(TableId::Glucose);
            // Each row reads "date time reading comment person", e.g. "2025-02-01 07:30 101
            // fasting Ann Smith".
            out.append(u"%1 %2 %3 %4 %5"_s.arg(
                storage::dateFromNumber(r.date(storage::GLU::DATE)).toString(Qt::ISODate),
                storage::timeFromNumber(r.time(storage::GLU::TIME)).toString(u"HH:mm"_s),
                r.text(storage::GLU::READING), r.text(storage::GLU::COMMENT),
                r.text(storage::GLU::PERSONNAME)));
        }
        context.relation(TableId::Glucose).close();
        return out;
    }

    // Opens the window and types the file's name, as a user does.
    QWidget* openWith(const QString& file) {
        // The window must be found and active before keys are sent to it.
        exchange::startImportReadings();
        QWidget* w = window(u"importReadingsWindow"_s);
        if (!w)
            return nullptr;
        QApplication::setActiveWindow(w);
        if (!QTest::qWaitForWindowActive(w))
            return nullptr;
        auto* edit = w->findChild<QLineEdit*>(u"importFileEdit"_s);
        edit->setFocus();
        QTest::keyClicks(edit, file);
        // Tab moves focus off the edit, as a user finishing the name would; the checks that follow
        // expect the file already read and its mapping detected.
        QTest::keyClick(edit, Qt::Key_Tab);
        return w;
    }

    // An empty string for a missing cell lets QCOMPARE report a mismatch instead of dereferencing
    // null.
    static QString previewCell(QWidget* w, int row, int column) {
        auto* table = w->findChild<QTableWidget*>(u"previewTable"_s);
        const QTableWidgetItem* item = table->item(row, column);
        return item ? item->text() : QString();
    }
};

// Day-first dates, with mmol/L turned into mg/dL: 5.6 times about 18 gives 101, and 7.1 gives 128.
// The 60.0 row and both non-reading rows are absent.
const QStringList Expected = {u"2025-02-01 07:30 101 fasting Ann Smith"_s,
                              u"2025-02-02 19:45 128 after dinner Ann Smith"_s};

} // namespace

class TestImportWindow final : public QObject {
    Q_OBJECT
private slots:
    void importsAsTheUserMapsIt() {
        Fixture f;
        const QString file = f.write(Readings);
        QWidget* w = f.openWith(file);
        QVERIFY(w);
        // Detected: the header under the title line, mmol/L from the heading,
        // slashes read month first.
        auto* order = w->findChild<QComboBox*>(u"dateOrderCombo"_s);
        // Index 1, month first, as detected; 01/02/2025 would then be 2 January.
        QCOMPARE(order->currentIndex(), 1);
        QCOMPARE(w->findChild<QComboBox*>(u"glucoseUnitCombo"_s)->currentText(), u"mmol/L"_s);
        QCOMPARE(w->findChild<QComboBox*>(u"glucoseColumnCombo"_s)->currentText(),
                 u"3: Glucose (mmol/L)"_s);
        // Preview row 0 holds the title line, marked in column 9.
        QCOMPARE(Fixture::previewCell(w, 0, 9), u"not a reading row"_s);
        // The preview already shows 5.6 mmol/L converted to 101.
        QCOMPARE(Fixture::previewCell(w, 1, 6), u"101"_s);
        grab(w, u"import-readings"_s);
        // The user puts the day first: one key up in the date order.
        order->setFocus();
        // Key Up moves to index 0, day first, and the summary is checked right after. Rows 3 and 4
        // are readings; rows 1, 5 and 6 are not.
        QTest::keyClick(order, Qt::Key_Up);
        QCOMPARE(order->currentIndex(), 0);
        QCOMPARE(w->findChild<QLabel*>(u"importSummaryLabel"_s)->text(),
                 u"2 readings to import; 3 rows will not be taken."_s);
        QTest::mouseClick(w->findChild<QPushButton*>(u"okButton"_s), Qt::LeftButton);
        QTRY_VERIFY(window(u"importResultWindow"_s));
        QWidget* result = window(u"importResultWindow"_s);
        grab(result, u"import-result"_s);
        const QString text = result->findChild<QPlainTextEdit*>(u"resultTextEdit"_s)->toPlainText();
        // The result names the file without its directory and counts 2 stored, 0 duplicates and 3
        // rows not taken.
        QVERIFY2(
            text.startsWith(
                u"2 readings imported from meter.csv.\n0 duplicates skipped; 3 rows not taken."_s),
            qPrintable(text));
        // Rows are numbered from the title as 1, so the header, row 2, is neither taken nor
        // listed. 60.0 is outside 0.6 to 50.0 mmol/L.
        QVERIFY2(
            text.contains(
                u"Line 1: not a reading row\nLine 5: value out of range: Glucose must be between 0.6 and 50.0 mmol/L.\nLine 6: not a reading row\n"_s),
            qPrintable(text));
        QCOMPARE(f.stored(), Expected);

        // The list is saved as text where the user says.
        auto* saveAs = result->findChild<QLineEdit*>(u"resultFileEdit"_s);
        saveAs->selectAll();
        QTest::keyClicks(saveAs, f.dir.filePath(u"not taken.txt"_s));
        QTest::mouseClick(result->findChild<QPushButton*>(u"saveButton"_s), Qt::LeftButton);
        QFile saved(f.dir.filePath(u"not taken.txt"_s));
        QVERIFY(saved.open(QIODevice::ReadOnly));
        // The saved file holds exactly the shown text once decoded as UTF-8.
        QCOMPARE(QString::fromUtf8(saved.readAll()), text);
        result->close();

        // The same file again: the mapping the user confirmed comes back, and
        // every reading is a duplicate.
        w = f.openWith(file);
        QVERIFY(w);
        // The day-first order confirmed before comes back for the same file instead of month first
        // being detected again.
        QCOMPARE(w->findChild<QComboBox*>(u"dateOrderCombo"_s)->currentIndex(), 0);
        QTest::mouseClick(w->findChild<QPushButton*>(u"okButton"_s), Qt::LeftButton);
        QTRY_VERIFY(window(u"importResultWindow"_s));
        result = window(u"importResultWindow"_s);
        const QString again =
            result->findChild<QPlainTextEdit*>(u"resultTextEdit"_s)->toPlainText();
        QVERIFY2(
            again.startsWith(
                u"0 readings imported from meter.csv.\n2 duplicates skipped; 3 rows not taken."_s),
            qPrintable(again));
        // Rows 3 and 4 equal the stored 1 and 2 February readings, so both are skipped and the
        // stored list stays the same.
        QVERIFY(again.contains(u"Line 3: duplicate\nLine 4: duplicate\n"_s));
        result->close();
        QCOMPARE(f.stored(), Expected);
    }

    // A failure on the last reading, or Cancel, leaves the file as it was.
    void storesAllOrNothing_data() {
        QTest::addColumn<bool>("cancel");
        QTest::newRow("the driver fails on the last reading") << false;
        QTest::newRow("the user cancels") << true;
    }
    void storesAllOrNothing() {
        QFETCH(bool, cancel);
        Fixture f;
        // stored() opens the glucose table, so it exists before the trigger is attached to it.
        QVERIFY(f.stored().isEmpty()); // the table is made
        if (!cancel) {
            sqlite3* db = nullptr;
            // The trigger is added through a separate sqlite3 connection to support.db in the
            // fixture's directory.
            QCOMPARE(sqlite3_open(qPrintable(f.dir.filePath(u"support.db"_s)), &db), SQLITE_OK);
            // RAISE aborts any insert while the table already holds a row. The first of the two
            // readings goes in and the second fails; the test expects even the first to be gone.
            QCOMPARE(sqlite3_exec(db,
                                  "CREATE TRIGGER fail_last BEFORE INSERT ON \"Glucose\" "
                                  "WHEN (SELECT count(*) FROM \"Glucose\") >= 1 "
                                  "BEGIN SELECT RAISE(ABORT, 'forced'); END;",
                                  nullptr, nullptr, nullptr),
                     SQLITE_OK);
            sqlite3_close(db);
        }
        // One reading per step spreads the import over several steps, so the progress window is
        // still there to cancel; std::exchange keeps the old value so it can be put back.
        const int perStep = std::exchange(exchange::ImportWindow::readingsPerStep, 1);
        QWidget* w = f.openWith(f.write(Readings));
        QVERIFY(w);
        QTest::mouseClick(w->findChild<QPushButton*>(u"okButton"_s), Qt::LeftButton);
        if (cancel) {
            QWidget* progress = window(u"importProgressWindow"_s);
            QVERIFY(progress);
            grab(progress, u"import-progress"_s);
            QTest::mouseClick(progress->findChild<QPushButton*>(u"importCancelButton"_s),
                              Qt::LeftButton);
        }
        // Either way the progress window closes and no result window follows; the refusal label
        // tells which case happened.
        QTRY_VERIFY(!window(u"importProgressWindow"_s));
        exchange::ImportWindow::readingsPerStep = perStep;
        QVERIFY(!window(u"importResultWindow"_s));
        QCOMPARE(w->findChild<QLabel*>(u"importRefusalLabel"_s)->text(),
                 cancel ? u"Import cancelled: nothing was stored."_s
                        : u"Nothing was imported: a reading could not be stored."_s);
        if (!cancel)
            QVERIFY(f.presenter->numbers().contains(4)); // the driver's failure was told
        // Nothing is stored: the reading inserted before the failure or Cancel was not kept.
        QCOMPARE(f.stored(), QStringList{});
        w->close();
    }
};

QTEST_MAIN(TestImportWindow)
#include "tst_importwindow.moc"
