// "Export Readings" and the way back: what the window writes for one
// person or for everyone imports into an empty household as the very same
// records.

#include "MemorySettingsStore.h"
#include "ScriptedPresenter.h"
#include "TempWorkDir.h"

#include "exchange/ExportWindow.h"
#include "exchange/ImportRun.h"
#include "storage/Codec.h"
#include "storage/Fields.h"
#include "storage/KeyReader.h"
#include "ui/AppState.h"
#include "ui/WindowContext.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <algorithm>

using namespace kelvora;
using namespace Qt::StringLiterals;
using storage::TableId;
namespace BLO = storage::BLO;
namespace GLU = storage::GLU;

namespace {

// Each household gets its own TempWorkDir; dir is declared before context, so it is built first
// and destroyed last, after the context.
struct Household {
    test::TempWorkDir dir;
    std::unique_ptr<ui::WindowContext> context;
    explicit Household(ui::AppState& state)
        : context(std::make_unique<ui::WindowContext>(state.errors())) {}

    // Opens the table, lets fill set fields on the primed buffer, then inserts and closes. Returns
    // false if the table won't open or the insert isn't Done, so callers can wrap it in QVERIFY.
    bool insert(TableId t, const std::function<void(storage::Record&)>& fill) {
        if (!context->relation(t).open())
            return false;
        context->table(t).prime();
        fill(context->buffer(t));
        const bool ok = context->relation(t).insert() == storage::WriteResult::Done;
        context->relation(t).close();
        return ok;
    }

    // Every record's bytes, in one order whatever order they were stored in.
    QList<QByteArray> records(TableId t) {
        QList<QByteArray> out;
        // On an open failure the one-item list makes the later QCOMPARE show the cause rather than
        // match an empty table.
        if (!context->relation(t).open())
            return {"cannot open"};
        storage::KeyReader reader(context->table(t), storage::Key::storedOrder(t));
        reader.setToStart();
        while (reader.next())
            out.append(context->buffer(t).bytes());
        context->relation(t).close();
        // Sorting the raw bytes lets two households be compared even if import stores rows in
        // another order than addReadings did.
        std::sort(out.begin(), out.end());
        return out;
    }
};

void addReadings(Household& h) {
    // All readings fall on this day or the next; dates and times go into records as the storage's
    // numbers.
    const int day = storage::dateNumber(QDate(2025, 3, 9));
    struct Bp {
        const char16_t* person;
        int date, time, sys, dia, pulse;
        const char16_t* comment;
    };
    // The rows cover a comment with quotes and a comma, a row with time and pulse 0, and non-ASCII
    // text with doubled blanks. Each must come back unchanged through export and import.
    const Bp pressures[] = {
        {u"Ann Smith", day, storage::timeNumber(QTime(7, 5, 30)), 121, 79, 64,
         u"after a walk, \"brisk\""},
        {u"Ann Smith", day + 1, 0, 133, 88, 0, u""}, // no time, no pulse
        {u"Bob Jones", day, storage::timeNumber(QTime(22, 0)), 140, 92, 71,
         u"Ünïcödé  two  blanks"},
    };
    for (const Bp& p : pressures)
        QVERIFY(h.insert(TableId::Bloodpre, [&](storage::Record& r) {
            r.setDate(BLO::DATE, p.date);
            r.setTime(BLO::TIME, p.time);
            r.setNumber(BLO::SYSTOLIC, p.sys);
            r.setNumber(BLO::DIASTOLIC, p.dia);
            r.setNumber(BLO::PULSE, p.pulse);
            r.setText(BLO::COMMENT, QString::fromUtf16(p.comment));
            r.setText(BLO::PERSONNAME, QString::fromUtf16(p.person));
        }));
    const std::pair<const char16_t*, int> glucose[] = {
        {u"Ann Smith", 97}, {u"Bob Jones", 212}, {u"Ann Smith", 10}};
    // minute is captured by reference and bumped in each fill, giving the three glucose readings
    // 08:00, 08:01 and 08:02.
    int minute = 0;
    for (const auto& [person, value] : glucose)
        QVERIFY(h.insert(TableId::Glucose, [&](storage::Record& r) {
            r.setDate(GLU::DATE, day);
            r.setTime(GLU::TIME, storage::timeNumber(QTime(8, minute++)));
            r.setNumber(GLU::READING, value);
            // left(8) keeps only "line one", so the newline never reaches the store.
            r.setText(GLU::COMMENT, u"line one\nline two"_s.left(8));
            r.setText(GLU::PERSONNAME, QString::fromUtf16(person));
        }));
}

// Returns nullptr once no visible window has that name, which is what the QTRY_VERIFY after OK
// waits for.
QWidget* window(const QString& name) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == name && w->isVisible())
            return w;
    return nullptr;
}

} // namespace

class TestExport final : public QObject {
    Q_OBJECT
private slots:
    // Two rows: everyone with the mmol/L column added, and the current person alone with the
    // window's default columns.
    void importsBackUnchanged_data() {
        QTest::addColumn<bool>("everyone");
        QTest::addColumn<bool>("mmol");
        QTest::newRow("everyone, with mmol/L") << true << true;
        QTest::newRow("the current person") << false << false;
    }
    void importsBackUnchanged() {
        QFETCH(bool, everyone);
        QFETCH(bool, mmol);
        ui::AppState state;
        auto presenter = std::make_shared<test::ScriptedPresenter>();
        state.errors().setPresenter(presenter);
        state.setSettings(std::make_unique<test::MemorySettingsStore>());
        state.setPersonName(u"Ann Smith"_s);
        QTemporaryDir out;
        const QString file = out.filePath(u"readings.csv"_s);

        QList<QByteArray> pressures, glucose;
        {
            Household from(state);
            addReadings(from);
            pressures = from.records(TableId::Bloodpre);
            glucose = from.records(TableId::Glucose);

            // The window is found by object name and driven only through its widgets.
            exchange::startExportReadings();
            QWidget* w = window(u"exportReadingsWindow"_s);
            QVERIFY(w);
            if (const QByteArray dir = qgetenv("KELVORA_GRAB_DIR"); !dir.isEmpty())
                w->grab().save(QString::fromLocal8Bit(dir) + u"/export-readings.png"_s);
            // Space on a focused choice, as the keyboard does.
            QApplication::setActiveWindow(w);
            QVERIFY(QTest::qWaitForWindowActive(w));
            // Only wanted choices get a Space; a choice left alone keeps the window's default,
            // which the header and Bob checks below show is the current person and no mmol column.
            for (auto [wanted, name] : {std::pair{everyone, u"everyoneRadioButton"_s},
                                        std::pair{mmol, u"mmolCheckBox"_s}})
                if (wanted) {
                    auto* choice = w->findChild<QAbstractButton*>(name);
                    choice->setFocus();
                    QTest::keyClick(choice, Qt::Key_Space);
                    QVERIFY(choice->isChecked());
                }
            auto* name = w->findChild<QLineEdit*>(u"exportFileEdit"_s);
            // selectAll makes the typed path replace whatever name the field already held.
            name->selectAll();
            QTest::keyClicks(name, file);
            QTest::mouseClick(w->findChild<QPushButton*>(u"okButton"_s), Qt::LeftButton);
            QTRY_VERIFY(!window(u"exportReadingsWindow"_s));
            // Flushes deferred deletions inside the block, so they run while from is still alive.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        // Keeps only Ann's expected records when the current person was exported. The name is
        // matched as 9 bytes at a fixed offset in each table's raw record: 67 for blood pressure,
        // 45 for glucose.
        if (!everyone) {
            auto ann = [](const QList<QByteArray>& records, int at) {
                QList<QByteArray> kept;
                for (const QByteArray& r : records)
                    if (r.mid(at, 9) == "Ann Smith")
                        kept.append(r);
                return kept;
            };
            pressures = ann(pressures, 67);
            glucose = ann(glucose, 45);
        }

        QFile csv(file);
        QVERIFY(csv.open(QIODevice::ReadOnly));
        const QByteArray bytes = csv.readAll();
        // The header ends in CRLF, and the mmol/L column is present only when the box was checked.
        QVERIFY(bytes.startsWith(
            mmol ? "Person,Date,Time,Systolic,Diastolic,Pulse,Glucose (mg/dL),Glucose "
                   "(mmol/L),Comment\r\n"
                 : "Person,Date,Time,Systolic,Diastolic,Pulse,Glucose (mg/dL),Comment\r\n"));
        QCOMPARE(bytes.contains("Bob Jones"), everyone);
        // 212 mg/dL divided by about 18 is 11.77, written with one decimal as 11.8 straight after
        // the mg/dL value.
        if (mmol)
            QVERIFY(bytes.contains(",212,11.8,"));

        // A new household with its own empty work directory receives the import.
        Household to(state);
        const exchange::CsvTable table = exchange::readCsv(bytes);
        const exchange::Mapping mapping = exchange::detectMapping(table);
        // Every row names its person, so the result must equal the originals with no "Nobody" in
        // it; no row may be refused.
        exchange::ImportPlan plan = exchange::planImport(table, mapping, u"Nobody"_s);
        QVERIFY(plan.refused.empty());
        exchange::ImportRun run(to.context->tables(), std::move(plan.readings));
        QVERIFY(run.start());
        // One step of up to 1000 readings covers all six, so the run is finished before commit.
        QVERIFY(run.step(1000));
        QVERIFY(run.commit());
        QCOMPARE(to.records(TableId::Bloodpre), pressures);
        QCOMPARE(to.records(TableId::Glucose), glucose);
    }
};

QTEST_MAIN(TestExport)
#include "tst_export.moc"
