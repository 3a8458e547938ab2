// Benchmarks of the readings insight, each a ratio of two pieces of work
// taken in alternation (bench::registerAlternating), over one person with
// 100,000 blood-pressure and 100,000 glucose readings.
//
// trend_ratio: the trends window for blood pressure over all readings, from
// its opening (what "Trends..." does) to its first paint, chart and figures
// included, against reading the person's 100,000 blood-pressure records
// with a bare sqlite3 loop in the order of the key by person. The baseline
// leaves out everything but the read: no record decoding beyond the bytes,
// no statistics, no window, no drawing.
//
// summary_ratio: "Summary for the Doctor" for that person, from the
// procedure's start to the preview opened, against the health profile of
// the same person run the same way. The baseline leaves out the readings
// altogether: the summary reads 200,000 of them, the profile none.

#include "BenchSupport.h"

#include "people/DoctorSummary.h"
#include "people/HealthProfile.h"
#include "readings/TrendsWindow.h"
#include "storage/Codec.h"
#include "storage/Fields.h"
#include "ui/AppState.h"
#include "ui/Now.h"
#include "ui/WindowContext.h"
#include "ui/report/ChartView.h"
#include "ui/report/PrintPreview.h"
#include "ui/report/ProgressWindow.h"
#include "ui/report/ReportRun.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QFile>
#include <QPointer>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <random>

namespace {

using namespace kelvora;
using namespace kelvora::ui::report;
using storage::TableId;
namespace BLO = storage::BLO;
namespace GLU = storage::GLU;
namespace PER = storage::PER;

constexpr int GeneratorVersion = 1;
constexpr int Readings = 100000;
const QString Person = QStringLiteral("Ada Lovelace");
const QDate Today(2026, 6, 15);

using Clock = std::chrono::steady_clock;

// Two readings a day running up to today, the last 90 days in the summary.
bool generate(const QString& dir, int rows) {
    std::mt19937_64 rng(1815);
    const int last = storage::dateNumber(Today);
    int i = 0;
    const bool people = bench::fillTable(dir, TableId::PersonsName, 1, [](storage::Record& r) {
        r.setText(PER::PERSONSNAME, Person);
        r.setText(PER::GENDER, QStringLiteral("F"));
        r.setText(PER::MARITALSTATUS, QStringLiteral("Married"));
        r.setDate(PER::BIRTHDATE, storage::dateNumber(QDate(1950, 12, 10)));
        r.setText(PER::HYPERTENSION, QStringLiteral("Y"));
        r.setText(PER::DIABETES, QStringLiteral("Y"));
        r.setText(PER::DRUGALLERGY1, QStringLiteral("Penicillin"));
        r.setText(PER::HEALTHINSURER, QStringLiteral("Acme Health"));
    });
    const bool bp = bench::fillTable(dir, TableId::Bloodpre, rows, [&](storage::Record& r) {
        r.setDate(BLO::DATE, last - (rows - 1 - i) / 2);
        r.setTime(BLO::TIME, (i % 2 ? 19 : 7) * 360000 + int(rng() % 3600) * 100 + 1);
        r.setNumber(BLO::SYSTOLIC, 110 + double(rng() % 60));
        r.setNumber(BLO::DIASTOLIC, 65 + double(rng() % 35));
        r.setNumber(BLO::PULSE, 55 + double(rng() % 40));
        r.setText(BLO::PERSONNAME, Person);
        ++i;
    });
    i = 0;
    const bool glucose = bench::fillTable(dir, TableId::Glucose, rows, [&](storage::Record& r) {
        r.setDate(GLU::DATE, last - (rows - 1 - i) / 2);
        r.setTime(GLU::TIME, (i % 2 ? 18 : 8) * 360000 + 1);
        r.setNumber(GLU::READING, 60 + double(rng() % 220));
        r.setText(GLU::PERSONNAME, Person);
        ++i;
    });
    return people && bp && glucose;
}

QString g_dir;

// The trends window opened and painted once; all readings shown.
double timedTrends() {
    ui::WindowContext context(ui::AppState::instance()->errors(), storage::StorageConfig{g_dir});
    const auto start = Clock::now();
    auto* window = new readings::TrendsWindow(context, readings::TrendKind::BloodPressure, Person);
    window->findChild<QComboBox*>(QStringLiteral("periodComboBox"))
        ->setCurrentIndex(int(readings::TrendPeriod::All));
    const QPixmap painted = window->grab();
    const double seconds = bench::secondsSince(start);
    const bool whole = window->chart()->chart().panels.front().series.front().points.size() ==
                       std::size_t(Readings);
    delete window;
    if (painted.isNull() || !whole) {
        std::fprintf(stderr, "the trends window did not show every reading\n");
        return -1;
    }
    return seconds;
}

double timedBareRead() {
    const auto start = Clock::now();
    sqlite3* db = nullptr;
    sqlite3_stmt* query = nullptr;
    const QByteArray path = QFile::encodeName(g_dir + QStringLiteral("/support.db"));
    qint64 read = 0;
    if (sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        // The person's key value as the table keeps it (a collation key):
        // the only person there.
        sqlite3_prepare_v2(db,
                           "SELECT rec FROM Bloodpre WHERE k0_0 = (SELECT k0_0 FROM Bloodpre "
                           "LIMIT 1) AND k0_0 <> X'' ORDER BY k0_0, pos",
                           -1, &query, nullptr) == SQLITE_OK) {
        while (sqlite3_step(query) == SQLITE_ROW) {
            benchmark::DoNotOptimize(sqlite3_column_blob(query, 0));
            ++read;
        }
    }
    sqlite3_finalize(query);
    sqlite3_close_v2(db);
    const double seconds = bench::secondsSince(start);
    if (read != Readings) {
        std::fprintf(stderr, "the bare read found %lld readings\n", static_cast<long long>(read));
        return -1;
    }
    return seconds;
}

// From the procedure's start to its preview opened, the ticks one after
// the other.
double runReport(const std::function<QWidget*(ui::WindowContext&)>& procedure) {
    ui::WindowContext context(ui::AppState::instance()->errors(), storage::StorageConfig{g_dir});
    context.buffer(TableId::PersonsName).setText(PER::PERSONSNAME, Person);
    const auto start = Clock::now();
    QPointer<QWidget> window = procedure(context);
    ReportRun* run = ReportRun::of(window);
    if (!run)
        return -1;
    while (run->tick()) {
    }
    const double seconds = bench::secondsSince(start);
    const bool printed = run->recordsPrinted() == 1;
    if (PrintPreview* preview = run->preview())
        preview->close();
    while (window)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return printed ? seconds : -1;
}

double timedSummary() {
    return runReport([](ui::WindowContext& c) { return people::doctorSummary(c); });
}

double timedProfile() {
    return runReport([](ui::WindowContext& c) { return people::profile(c); });
}

} // namespace

int main(int argc, char** argv) {
    bench::useOffscreenPlatform();
    QApplication app(argc, argv);
    if (!bench::initialize(&argc, argv))
        return 1;
    ui::AppState state;
    state.setPersonName(Person);
    ui::setNowSource([] { return QDateTime(Today, QTime(12, 0)); });
    g_dir = bench::cachedDataSet({.name = "trends",
                                  .rows = Readings,
                                  .generatorVersion = GeneratorVersion,
                                  .bytesPerRow = 2 * 250,
                                  .keyPercent = 10,
                                  .rowsNoun = "readings of each kind",
                                  .generate = generate});
    if (g_dir.isEmpty())
        return 1;
    // Each file's first open in a process comes before any timing.
    if (timedTrends() < 0 || timedBareRead() < 0 || timedSummary() < 0 || timedProfile() < 0)
        return 1;

    bench::Alternated trends;
    bench::registerAlternating("BM_Trends_Alternating", 5,
                               {{"trends", timedTrends}, {"bare_read", timedBareRead}}, &trends);
    bench::Alternated summary;
    bench::registerAlternating("BM_Summary_Alternating", 5,
                               {{"summary", timedSummary}, {"profile", timedProfile}}, &summary);
    bench::FigureReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (trends.complete())
        bench::printFigure("trend_ratio", trends.ratio(0, 1), 2);
    if (summary.complete())
        bench::printFigure("summary_ratio", summary.ratio(0, 1), 2);
    return 0;
}
