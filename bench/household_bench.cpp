// A big household: what a person's log, a start after a crash, the size of
// the files and an import cost when the readings run to a million.
//
// log_scale_ratio_bpaverages, log_scale_ratio_glucreport: a log of a person
// with 1,000 readings in a household of 1,000,000 of each kind, from the
// procedure's start to its preview, over the same person's log when her
// 1,000 readings are all the household has. log_scale_ratio is the larger.
// crash_open_ratio: the people list opened (until its rows are painted)
// right after a process died with the file open, over the same after a
// clean close. The check goes on afterwards: check_seconds, its longest
// slice (check_slice_max_ms) and the resident memory at its peak
// (check_peak_rss_mb, the whole process) are taken once, untimed.
// bytes_per_reading_ratio_bloodpre, bytes_per_reading_ratio_glucose: the
// pages a readings table and its indexes take (SQLite's dbstat) per reading,
// over the record's size; bytes_per_reading_ratio is the larger.
// wal_bytes_after_import: the log beside the file after one transaction
// inserted a million glucose readings while another connection had the
// file open.
//
// KELVORA_BENCH_ROWS makes the household smaller for quick trials;
// KELVORA_BENCH_DATA moves the cache folder.

#include "BenchSupport.h"
#include "StderrPresenter.h"

#include "people/People.h"
#include "readings/ReadingsReports.h"
#include "storage/Codec.h"
#include "storage/Fields.h"
#include "storage/TableSet.h"
#include "ui/AppState.h"
#include "ui/Procedure.h"
#include "ui/WindowContext.h"
#include "ui/list/BrowseList.h"
#include "ui/list/ListWindow.h"
#include "ui/report/PrintPreview.h"
#include "ui/report/ReportRun.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTableView>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace {

using namespace kelvora;
using storage::TableId;
namespace GLU = storage::GLU;

constexpr int GeneratorVersion = 1;
constexpr int PersonReadings = 1000;

// The household of person_bench (person-readings-N), or the person alone.
QString household(int rows) {
    return bench::cachedDataSet(
        {.name = rows == PersonReadings ? "person-alone" : "person-readings",
         .rows = rows,
         .generatorVersion = GeneratorVersion,
         .bytesPerRow = 2 * 300,
         .keyPercent = 0,
         .rowsNoun = "readings of each kind",
         .generate = [](const QString& dir, int n) {
             return bench::generateHousehold(dir, n, PersonReadings);
         }});
}

// ---- the logs ---------------------------------------------------------------

// From the procedure's start on a new context to its preview opened, the
// run's ticks called one after the other; negative when the log did not
// print the person's readings.
double runLog(QWidget* (*procedure)(ui::WindowContext&), const QString& dir) {
    ui::WindowContext context(ui::AppState::instance()->errors(),
                              storage::StorageConfig{dir, 10000});
    const auto start = std::chrono::steady_clock::now();
    QPointer<QWidget> window = procedure(context);
    ui::report::ReportRun* run = ui::report::ReportRun::of(window);
    if (!run)
        return -1;
    while (run->tick()) {
    }
    const double seconds = bench::secondsSince(start);
    const qint64 printed = run->recordsPrinted();
    if (ui::report::PrintPreview* preview = run->preview())
        preview->close();
    while (window)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (printed != PersonReadings) {
        std::fprintf(stderr, "the log printed %lld readings, not %d\n", printed, PersonReadings);
        return -1;
    }
    return seconds;
}

// ---- the people list after a crash -----------------------------------------

class PaintWatch final : public QObject {
public:
    bool painted = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            painted = true;
        return QObject::eventFilter(watched, event);
    }
};

// What a process that died with the file open leaves in it (or takes that
// away): a row among its openers that no live process holds.
bool leaveDeadOpener(const QString& dir, bool dead) {
    sqlite3* db = nullptr;
    const QByteArray path = QFile::encodeName(dir + QStringLiteral("/support.db"));
    bool ok = sqlite3_open(path.constData(), &db) == SQLITE_OK;
    sqlite3_busy_timeout(db, 10000);
    ok = ok && sqlite3_exec(db,
                            dead ? "INSERT OR IGNORE INTO kelvora_openers VALUES (4242)"
                                 : "DELETE FROM kelvora_openers WHERE slot = 4242",
                            nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

struct PeopleList {
    std::unique_ptr<ui::WindowContext> context;
    QPointer<QWidget> window;
    PaintWatch watch;

    ~PeopleList() {
        delete window.data();
        context.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    // Opens "List People" as the menu does and waits until its rows are
    // painted.
    bool open(const QString& dir) {
        context = std::make_unique<ui::WindowContext>(ui::AppState::instance()->errors(),
                                                      storage::StorageConfig{dir, 10000});
        window = people::BrowsePerson(*context);
        auto* list = qobject_cast<ui::ListWindow*>(window);
        if (!list)
            return false;
        list->list()->view()->viewport()->installEventFilter(&watch);
        ui::WindowHost::show(window);
        const QDeadlineTimer deadline(20000);
        while (!watch.painted && !deadline.hasExpired())
            QCoreApplication::processEvents();
        return watch.painted && list->list()->model()->rowCount() == 1;
    }
};

double timedListOpen(const QString& dir, bool afterCrash) {
    if (!leaveDeadOpener(dir, afterCrash))
        return -1;
    PeopleList list;
    const auto start = std::chrono::steady_clock::now();
    const bool opened = list.open(dir);
    const double seconds = bench::secondsSince(start);
    if (!opened) {
        std::fprintf(stderr, "the people list did not open\n");
        return -1;
    }
    return seconds;
}

double residentMb(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return -1;
}

// The check after a crash, to its end, slice by slice as the context's
// timer runs it; untimed by the benchmark library.
bool measureCheck(const QString& dir) {
    if (!leaveDeadOpener(dir, true))
        return false;
    PeopleList list;
    if (!list.open(dir))
        return false;
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5"); // the peak starts again from here
    refs.close();
    double longest = 0;
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        const auto slice = std::chrono::steady_clock::now();
        const bool going = list.context->tables().continueChecks(ui::WindowContext::checkSliceMs);
        longest = std::max(longest, bench::secondsSince(slice));
        if (!going)
            break;
        QCoreApplication::processEvents();
    }
    bench::printFigure("check_seconds", bench::secondsSince(start), 2);
    bench::printFigure("check_slice_max_ms", longest * 1000, 1);
    bench::printFigure("check_peak_rss_mb", residentMb("VmHWM:"), 1);
    return true;
}

// ---- the files ---------------------------------------------------------------

// The pages of a table and its indexes per row, over its record's size.
double bytesPerReadingRatio(const QString& dir, TableId table) {
    const storage::TableDef& t = storage::table(table);
    sqlite3* db = nullptr;
    const QByteArray path = QFile::encodeName(dir + QStringLiteral("/support.db"));
    if (sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        return -1;
    const QByteArray name = QByteArray(t.tableName.data(), qsizetype(t.tableName.size()));
    const QByteArray sql =
        "SELECT (SELECT sum(pgsize) FROM dbstat WHERE name IN (SELECT name FROM sqlite_master "
        "WHERE tbl_name = '" +
        name + "')), (SELECT count(*) FROM \"" + name + "\")";
    sqlite3_stmt* st = nullptr;
    double ratio = -1;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW && sqlite3_column_int64(st, 1) > 0) {
        const double perRow =
            double(sqlite3_column_int64(st, 0)) / double(sqlite3_column_int64(st, 1));
        std::printf("%s: %.1f bytes a reading for a record of %d\n", name.constData(), perRow,
                    t.recordSize);
        ratio = perRow / t.recordSize;
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return ratio;
}

// One transaction of `rows` glucose readings into a new file that another
// context holds open: the log's size once it committed.
qint64 logAfterImport(int rows) {
    QTemporaryDir dir;
    bench::StderrReporter reporter;
    storage::TableSet window(reporter, storage::StorageConfig{dir.path()});
    storage::TableSet importer(reporter, storage::StorageConfig{dir.path()});
    if (!window.table(TableId::Glucose).open() || !importer.table(TableId::Glucose).open())
        return -1;
    storage::TableManager& tm = importer.table(TableId::Glucose);
    storage::Record& r = importer.buffer(TableId::Glucose);
    const auto start = std::chrono::steady_clock::now();
    {
        storage::WriteBatch batch(tm);
        const int firstDay = storage::dateNumber(QDate(2020, 1, 1));
        for (int i = 0; i < rows; ++i) {
            tm.prime();
            r.setDate(GLU::DATE, firstDay + i / 288);
            r.setTime(GLU::TIME, (i % 288) * 30000 + 1);
            r.setNumber(GLU::READING, 70 + i % 150);
            r.setText(GLU::PERSONNAME, bench::householdPerson());
            if (tm.insert() != storage::WriteResult::Done)
                return -1;
        }
        if (!batch.commit())
            return -1;
    }
    bench::printFigure("import_seconds", bench::secondsSince(start), 1);
    if (reporter.count || window.table(TableId::Glucose).count() != rows)
        return -1;
    return QFileInfo(dir.filePath(QStringLiteral("support.db-wal"))).size();
}

} // namespace

int main(int argc, char** argv) {
    bench::useOffscreenPlatform();
    QApplication app(argc, argv);
    if (!bench::initialize(&argc, argv))
        return 1;
    const int rows = std::max(bench::benchRows(), 2 * PersonReadings);
    const QString large = household(rows);
    const QString alone = household(PersonReadings);
    if (large.isEmpty() || alone.isEmpty())
        return 1;

    // Lists keep their column layouts in the working folder: a fresh one.
    QTemporaryDir work;
    if (!work.isValid() || !QDir::setCurrent(work.path()))
        return 1;
    ui::AppState state;
    auto presenter = std::make_shared<bench::StderrPresenter>();
    state.errors().setPresenter(presenter);
    state.setPersonName(bench::householdPerson());

    // Qt's first window, each file's first open, each report's first run:
    // none of them belongs to what is measured. The data sets were written
    // by older releases too: their first open upgrades them.
    for (const QString& dir : {large, alone})
        if (runLog(&readings::bpaverages, dir) < 0 || runLog(&readings::glucreport, dir) < 0 ||
            timedListOpen(dir, false) < 0)
            return 1;

    bench::Alternated bp;
    bench::Alternated glucose;
    bench::Alternated crash;
    bench::registerAlternating(
        "BM_Bpaverages_Alternating", 7,
        {{"bpaverages_large", [&] { return runLog(&readings::bpaverages, large); }},
         {"bpaverages_alone", [&] { return runLog(&readings::bpaverages, alone); }}},
        &bp);
    bench::registerAlternating(
        "BM_Glucreport_Alternating", 7,
        {{"glucreport_large", [&] { return runLog(&readings::glucreport, large); }},
         {"glucreport_alone", [&] { return runLog(&readings::glucreport, alone); }}},
        &glucose);
    bench::registerAlternating("BM_PeopleListAfterCrash_Alternating", 15,
                               {{"after_crash", [&] { return timedListOpen(large, true); }},
                                {"after_clean_close", [&] { return timedListOpen(large, false); }}},
                               &crash);
    bench::FigureReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (presenter->count || !bp.complete() || !glucose.complete() || !crash.complete())
        return 1;
    const double bpRatio = bp.ratio(0, 1);
    const double glucoseRatio = glucose.ratio(0, 1);
    bench::printFigure("log_scale_ratio_bpaverages", bpRatio, 2);
    bench::printFigure("log_scale_ratio_glucreport", glucoseRatio, 2);
    bench::printFigure("log_scale_ratio", std::max(bpRatio, glucoseRatio), 2);
    bench::printFigure("crash_open_ratio", crash.ratio(0, 1), 2);
    if (!measureCheck(large) || presenter->count)
        return 1;
    leaveDeadOpener(large, false);

    const double bpBytes = bytesPerReadingRatio(large, TableId::Bloodpre);
    const double glucoseBytes = bytesPerReadingRatio(large, TableId::Glucose);
    if (bpBytes < 0 || glucoseBytes < 0)
        return 1;
    bench::printFigure("bytes_per_reading_ratio_bloodpre", bpBytes, 2);
    bench::printFigure("bytes_per_reading_ratio_glucose", glucoseBytes, 2);
    bench::printFigure("bytes_per_reading_ratio", std::max(bpBytes, glucoseBytes), 2);

    const qint64 log = logAfterImport(rows);
    if (log < 0)
        return 1;
    bench::printFigure("wal_bytes_after_import", double(log), 0);
    return 0;
}
