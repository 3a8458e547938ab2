// Benchmarks of the printed outputs, each a ratio of two pieces of work
// taken in alternation (bench::registerAlternating).
//
// glucreport_ratio: the glucose log over a million readings, a thousand of
// them the person's, from the procedure's start to the preview opened,
// against a bare sqlite3 loop that reads the same table in the same order
// (date descending, time ascending) on a connection with our read settings,
// opened before timing, and picks the person's readings by name.
//
// profile_all_ratio: the health profile of 1,000 people, from the
// procedure's start to the preview opened, against reading the same records
// with a bare sqlite3 loop and keeping the same pages (laid out beforehand)
// in a display list as the report keeps its own. Neither side writes a PDF.
//
// pdf_ms_per_page: Save As PDF of a 250,000-reading glucose log (8,334
// pages) from its display list, milliseconds a page; median of three.

#include "BenchSupport.h"

#include "people/HealthProfile.h"
#include "readings/ReadingsReports.h"
#include "storage/Codec.h"
#include "storage/DataFile.h"
#include "storage/Fields.h"
#include "storage/TableSet.h"
#include "ui/AppState.h"
#include "ui/WindowContext.h"
#include "ui/report/PrintPreview.h"
#include "ui/report/ProgressWindow.h"
#include "ui/report/ReportOutput.h"
#include "ui/report/ReportRun.h"
#include "ui/report/ReportWriter.h"

#include <QApplication>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPainter>
#include <QPdfWriter>
#include <QPointer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <time.h>
#include <vector>

namespace {

using namespace kelvora;
using namespace kelvora::ui::report;
using storage::TableId;
namespace GLU = storage::GLU;
namespace PER = storage::PER;

constexpr int GeneratorVersion = 1;
constexpr int PersonReadings = 1000;
constexpr int People = 1000;

const QString Person = QStringLiteral("Ada Lovelace");

using Clock = std::chrono::steady_clock;

// ---- data -------------------------------------------------------------------

bool generateGlucose(const QString& dir, int rows) {
    std::mt19937_64 rng(1802);
    const int firstDay = storage::dateNumber(QDate(1995, 1, 1));
    const int every = std::max(1, rows / PersonReadings);
    int i = 0;
    return bench::fillTable(dir, TableId::Glucose, rows, [&](storage::Record& rec) {
        rec.setDate(GLU::DATE, firstDay + int(rng() % 10000));
        rec.setTime(GLU::TIME, int(rng() % 1440) * 6000 + 1);
        rec.setNumber(GLU::READING, 70 + double(rng() % 150));
        rec.setText(GLU::COMMENT, QStringLiteral("before breakfast"));
        rec.setText(GLU::PERSONNAME,
                    i++ % every == 0 ? Person : bench::householdName(rng));
    });
}

// Full profiles: every section has something in it.
bool generatePeople(const QString& dir, int rows) {
    std::mt19937_64 rng(1803);
    return bench::fillTable(dir, TableId::PersonsName, rows, [&](storage::Record& r) {
        r.setText(PER::PERSONSNAME, bench::householdName(rng));
        r.setText(PER::STREETADDRESS,
                  QString::number(rng() % 9000 + 100) + QStringLiteral(" Main Street"));
        r.setText(PER::CITY, QStringLiteral("Springfield"));
        r.setText(PER::STATE, QStringLiteral("IL"));
        r.setText(PER::ZIPCODE, QString::number(rng() % 90000 + 10000));
        r.setText(PER::PHONENUMBER,
                  QStringLiteral("(217) 555-") + QString::number(rng() % 9000 + 1000));
        r.setDate(PER::BIRTHDATE, storage::dateNumber(QDate(1940, 1, 1)) + int(rng() % 25000));
        r.setNumber(PER::AGE, double(rng() % 8000) / 100);
        r.setText(PER::GENDER, rng() % 2 ? QStringLiteral("F") : QStringLiteral("M"));
        r.setText(PER::MARITALSTATUS, QStringLiteral("Married"));
        r.setText(PER::PRIMARYCONTACTNAME, bench::householdName(rng));
        r.setText(PER::PRIMARYCONTACTRELATIONSHIP, QStringLiteral("Sister"));
        r.setText(PER::HEALTHINSURER, QStringLiteral("Acme Health"));
        for (int c = 0; c < 33; ++c)
            if (rng() % 5 == 0)
                r.setText(storage::Field{TableId::PersonsName, PER::ALZHEIMERSDISEASE.index + c},
                          QStringLiteral("Y"));
        r.setText(PER::OXYGEN, QStringLiteral("Night-time concentrator"));
        r.setText(PER::FOODALLERGY1, QStringLiteral("Peanuts"));
        r.setText(PER::DRUGALLERGY1, QStringLiteral("Penicillin"));
        r.setMemo(QStringLiteral("Mild asthma since childhood; carries an inhaler. Reacts badly to "
                                 "ibuprofen. Sees a cardiologist every spring."));
        for (int n = 0; n < 10; ++n) {
            r.setText(storage::Field{TableId::PersonsName, PER::IMM1.index + n},
                      QStringLiteral("Tetanus"));
            r.setDate(storage::Field{TableId::PersonsName, PER::IMMDATE1.index + n},
                      storage::dateNumber(QDate(2000 + n, 5, 1)));
            r.setText(storage::Field{TableId::PersonsName, PER::DRVISITNAME1.index + n},
                      QStringLiteral("Dr Lee"));
            r.setDate(storage::Field{TableId::PersonsName, PER::DRVISITDATE1.index + n},
                      storage::dateNumber(QDate(2014 + n, 3, 1)));
            r.setText(storage::Field{TableId::PersonsName, PER::DRVISITPURPOSE1.index + n},
                      QStringLiteral("Check-up"));
        }
        r.setDate(PER::DATEUPDATED, storage::dateNumber(QDate(2024, 6, 2)));
        r.setTime(PER::TIMEUPDATED, storage::timeNumber(QTime(14, 30)));
    });
}

// ---- the report runs --------------------------------------------------------

struct RunResult {
    double seconds = 0;
    qint64 printed = 0;
    DisplayList pages;
};

// From the procedure's start to its preview opened. The run's ticks are
// called one after the other: the timer's idle time between them is no work.
RunResult runReport(QWidget* (*procedure)(ui::WindowContext&), const QString& dir, bool keepPages) {
    RunResult result;
    ui::WindowContext context(ui::AppState::instance()->errors(), storage::StorageConfig{dir});
    const auto start = Clock::now();
    QPointer<QWidget> window = procedure(context);
    ReportRun* run = ReportRun::of(window);
    if (!run)
        return result;
    while (run->tick()) {
    }
    result.seconds = bench::secondsSince(start);
    result.printed = run->recordsPrinted();
    if (PrintPreview* preview = run->preview()) {
        if (keepPages)
            result.pages = preview->pages();
        preview->close();
    }
    while (window)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return result;
}

// ---- the baselines ----------------------------------------------------------

struct Bare {
    sqlite3* db = nullptr;
    sqlite3_stmt* query = nullptr;
    ~Bare() {
        sqlite3_finalize(query);
        sqlite3_close_v2(db);
    }
    bool open(const QString& dir, const char* sql) {
        const QByteArray path = QFile::encodeName(dir + QStringLiteral("/support.db"));
        return sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
               sqlite3_prepare_v2(db, sql, -1, &query, nullptr) == SQLITE_OK;
    }
};

// The bare loops read on a connection opened before timing with the read
// settings of ours (memory mapping, page cache), as a report's own
// connection is set up when its table opens.
bool openLikeOurs(Bare& bare, const QString& dir, storage::TableId table, const char* sql) {
    if (!bare.open(dir, sql))
        return false;
    static bench::StderrReporter reporter;
    storage::TableSet ours(reporter, storage::StorageConfig{dir});
    return ours.table(table).open() &&
           bench::copyReadSettings(ours.table(table).file()->db().handle(), bare.db);
}

Bare* g_bareGlucose = nullptr;
Bare* g_bareProfiles = nullptr;

// The glucose table in Glu:ByDate order, the person's readings picked by
// their name link: returns how many, or -1.
qint64 bareGlucoseScan(double* seconds) {
    const auto start = Clock::now();
    Bare& bare = *g_bareGlucose;
    sqlite3_reset(bare.query);
    const int size = storage::table(TableId::Glucose).recordSize;
    const int nameAt = GLU::PERSONNAME.def().offset;
    const int nameWidth = GLU::PERSONNAME.def().width;
    const int readingAt = GLU::READING.def().offset;
    qint64 found = 0;
    double sum = 0;
    while (sqlite3_step(bare.query) == SQLITE_ROW) {
        const auto* p = static_cast<const char*>(sqlite3_column_blob(bare.query, 0));
        if (sqlite3_column_bytes(bare.query, 0) < size)
            continue;
        if (storage::readText(p + nameAt, nameWidth) == Person) {
            ++found;
            sum += storage::readShort(p + readingAt);
        }
    }
    benchmark::DoNotOptimize(sum);
    *seconds = bench::secondsSince(start);
    return found;
}

// Every person in name order with the memo, then the pages kept as the
// report keeps its pages (packed, a temporary file past a megabyte).
qint64 bareProfiles(const DisplayList& pages, double* seconds) {
    const auto start = Clock::now();
    Bare& bare = *g_bareProfiles;
    sqlite3_reset(bare.query);
    const int size = storage::table(TableId::PersonsName).recordSize;
    storage::Record record(TableId::PersonsName);
    qint64 read = 0;
    while (sqlite3_step(bare.query) == SQLITE_ROW) {
        if (sqlite3_column_bytes(bare.query, 0) != size)
            continue;
        record.setBytes(
            QByteArray(static_cast<const char*>(sqlite3_column_blob(bare.query, 0)), size));
        record.setMemo(
            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(bare.query, 1))));
        benchmark::DoNotOptimize(record.text(PER::PERSONSNAME));
        ++read;
    }
    DisplayList kept;
    kept.title = pages.title;
    kept.pageSize = pages.pageSize;
    for (const Page& page : pages.pages)
        kept.pages.push_back(page);
    benchmark::DoNotOptimize(kept.pageCount());
    *seconds = bench::secondsSince(start);
    return read == People && kept.pageCount() == pages.pageCount() ? read : -1;
}

// ---- the PDF of a long log ------------------------------------------------

constexpr int LogReadings = 250000;

// The glucose log as its run lays it out, 30 readings a page.
DisplayList glucoseLog(int readings) {
    storage::Record rec(TableId::Glucose);
    auto layout = readings::glucoseLayout(rec);
    ReportWriter writer(*layout);
    const ReportRunOptions options = readings::glucoseOptions();
    if (options.onOpen)
        options.onOpen(writer);
    std::mt19937_64 rng(1804);
    int date = storage::dateNumber(QDate(2024, 12, 31));
    for (int i = 0; i < readings; ++i) {
        if (i % 5 == 0)
            --date;
        rec.setDate(GLU::DATE, date);
        rec.setTime(GLU::TIME, int(rng() % 1440) * 6000 + 1);
        rec.setNumber(GLU::READING, 70 + double(rng() % 150));
        rec.setText(GLU::COMMENT, i % 3 ? QStringLiteral("before breakfast")
                                        : QStringLiteral("two hours after dinner"));
        rec.setText(GLU::PERSONNAME, Person);
        if (options.onRecord)
            options.onRecord(writer);
        else
            writer.printDetail();
    }
    return writer.close();
}

DisplayList* g_log = nullptr;
QTemporaryDir* g_pdfDir = nullptr;
std::vector<double> g_pdfCpuSeconds; // the process's processor time of each write

double processorSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

void BM_GlucoseLogPdf(benchmark::State& state) {
    const QList<int> pages = allPages(*g_log);
    const QString file = g_pdfDir->filePath(QStringLiteral("log.pdf"));
    for (auto _ : state) {
        const double cpu = processorSeconds();
        if (!writePdf(*g_log, pages, file)) {
            state.SkipWithError("the PDF was not written");
            return;
        }
        g_pdfCpuSeconds.push_back(processorSeconds() - cpu);
    }
    state.counters["pages"] = g_log->pageCount();
    state.counters["bytes_per_page"] = double(QFileInfo(file).size()) / g_log->pageCount();
    // KELVORA_BENCH_KEEP_PDF=folder keeps the file to look at.
    if (const QString keep = qEnvironmentVariable("KELVORA_BENCH_KEEP_PDF"); !keep.isEmpty()) {
        QFile::remove(keep + QStringLiteral("/glucose-log.pdf"));
        QFile::copy(file, keep + QStringLiteral("/glucose-log.pdf"));
    }
}

// ---- the rounds -------------------------------------------------------------

QString g_glucose;
QString g_people;
DisplayList g_profilePages;
qint64 g_personReadings = 0;

// Each piece checks that it saw what the untimed first run saw.
double timedGlucreport() {
    const RunResult r = runReport(readings::glucreport, g_glucose, false);
    if (r.printed != g_personReadings) {
        std::fprintf(stderr, "glucreport printed %lld readings\n",
                     static_cast<long long>(r.printed));
        return -1;
    }
    return r.seconds;
}

double timedBareGlucose() {
    double seconds = 0;
    return bareGlucoseScan(&seconds) == g_personReadings ? seconds : -1;
}

double timedProfileAll() {
    const RunResult r = runReport(people::profileALL, g_people, false);
    return r.printed == People ? r.seconds : -1;
}

double timedBareProfiles() {
    double seconds = 0;
    return bareProfiles(g_profilePages, &seconds) == People ? seconds : -1;
}

} // namespace

int main(int argc, char** argv) {
    bench::useOffscreenPlatform();
    QApplication app(argc, argv);
    if (!bench::initialize(&argc, argv))
        return 1;

    ui::AppState state;
    state.setPersonName(Person);
    state.setDisclaimer(
        QStringLiteral("Brenmoor does not provide medical advice, or suggest medical "
                       "procedures. Please consult your doctor for advice concerning "
                       "any medical condition."));
    g_glucose = bench::cachedDataSet({.name = "glucose",
                                      .rows = bench::benchRows(),
                                      .generatorVersion = GeneratorVersion,
                                      .bytesPerRow = 250,
                                      .keyPercent = 10,
                                      .rowsNoun = "readings",
                                      .generate = generateGlucose});
    g_people = bench::cachedDataSet({.name = "profiles",
                                     .rows = People,
                                     .generatorVersion = GeneratorVersion,
                                     .bytesPerRow = 4096 + 400,
                                     .keyPercent = 10,
                                     .rowsNoun = "people",
                                     .generate = generatePeople});
    if (g_glucose.isEmpty() || g_people.isEmpty())
        return 1;
    Bare bareGlucose;
    Bare bareProfiles;
    if (!openLikeOurs(bareGlucose, g_glucose, TableId::Glucose,
                      "SELECT rec FROM Glucose WHERE (k1_0 <> 0 OR k1_1 <> 0) "
                      "ORDER BY k1_0 DESC, k1_1, pos") ||
        !openLikeOurs(bareProfiles, g_people, TableId::PersonsName,
                      "SELECT rec, memo FROM persons WHERE k0_0 <> '' ORDER BY k0_0, pos")) {
        std::fprintf(stderr, "the bare connections did not open\n");
        return 1;
    }
    g_bareGlucose = &bareGlucose;
    g_bareProfiles = &bareProfiles;

    // A file's first open in a process (checked whole after a crash), and the
    // pages the baseline keeps, come before any timing.
    double ignored = 0;
    g_personReadings = runReport(readings::glucreport, g_glucose, false).printed;
    if (g_personReadings <= 0 || bareGlucoseScan(&ignored) != g_personReadings) {
        std::fprintf(stderr, "the glucose log printed nothing\n");
        return 1;
    }
    g_profilePages = runReport(people::profileALL, g_people, true).pages;
    if (g_profilePages.pageCount() == 0) {
        std::fprintf(stderr, "the profiles printed nothing\n");
        return 1;
    }

    // KELVORA_BENCH_LOG_READINGS makes a shorter log for quick trials.
    const int logReadings = qEnvironmentVariableIntValue("KELVORA_BENCH_LOG_READINGS") > 0
                                ? qEnvironmentVariableIntValue("KELVORA_BENCH_LOG_READINGS")
                                : LogReadings;
    DisplayList log = glucoseLog(logReadings);
    QTemporaryDir pdfDir;
    g_log = &log;
    g_pdfDir = &pdfDir;
    benchmark::RegisterBenchmark("BM_GlucoseLogPdf", BM_GlucoseLogPdf)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->Repetitions(3);

    bench::Alternated glucose;
    bench::registerAlternating("BM_Glucreport_Alternating", 5,
                               {{"glucreport", timedGlucreport}, {"bare_scan", timedBareGlucose}},
                               &glucose);
    bench::Alternated profiles;
    bench::registerAlternating(
        "BM_ProfileAll_Alternating", 5,
        {{"profileALL", timedProfileAll}, {"read_and_keep", timedBareProfiles}}, &profiles);

    bench::FigureReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    if (glucose.complete())
        bench::printFigure("glucreport_ratio", glucose.ratio(0, 1), 2);
    if (profiles.complete())
        bench::printFigure("profile_all_ratio", profiles.ratio(0, 1), 2);
    if (const double pdf = reporter.median("BM_GlucoseLogPdf"); pdf > 0)
        bench::printFigure("pdf_ms_per_page", pdf / log.pageCount(), 3);
    // The processor's time is what a loaded machine does not stretch.
    if (!g_pdfCpuSeconds.empty())
        bench::printFigure("pdf_cpu_ms_per_page",
                           bench::median(g_pdfCpuSeconds) * 1000.0 / log.pageCount(), 3);
    return 0;
}
