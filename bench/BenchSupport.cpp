/*
 * Helpers shared by the benchmark programs. They read the row count and the data folder from the
 * environment, generate tables through the storage layer in batched transactions, and cache each
 * generated data set behind a stamp file. They also time pieces of work in rotating rounds with
 * Google Benchmark, keeping each piece's times in an Alternated, and take medians for the figure
 * lines printed on stdout. Storage messages and progress go to stderr, so stdout holds only the
 * name=value figures.
 */
#include "BenchSupport.h"

#include "storage/Codec.h"
#include "storage/Fields.h"
#include "storage/TableSet.h"

#include <QDate>
#include <QDir>
#include <QFile>

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace kelvora::bench {
namespace {

// An unset or empty KELVORA_BENCH_DATA falls back to the folder compiled in as
// KELVORA_BENCH_DEFAULT_DATA.
QString dataRoot() {
    const char* env = std::getenv("KELVORA_BENCH_DATA");
    return QString::fromLocal8Bit(env && *env ? env : KELVORA_BENCH_DEFAULT_DATA);
}

} // namespace

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void useOffscreenPlatform() {
    // A platform already chosen in the environment is left as it is; only an unset or empty
    // variable becomes "offscreen".
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

bool initialize(int* argc, char** argv) {
    // The library removes the arguments it recognises and lowers *argc, so whatever it reports
    // afterwards belongs to no one.
    benchmark::Initialize(argc, argv);
    return !benchmark::ReportUnrecognizedArguments(*argc, argv);
}

int benchRows() {
    const char* env = std::getenv("KELVORA_BENCH_ROWS");
    // strtol gives 0 for text that is not a number, so "abc" falls back to the default, while
    // "5e3" reads as 5.
    const long n = env ? std::strtol(env, nullptr, 10) : 1000000;
    // Counts of zero or less, and counts above a hundred million, also fall back to a million, so
    // the int conversion cannot overflow.
    return n > 0 && n <= 100000000 ? int(n) : 1000000;
}

void StderrReporter::report(int number, const storage::MessageValues& v) {
    // fillTable and the benchmarks compare count with zero after their work, which is how any
    // message fails a run.
    ++count;
    std::fprintf(stderr, "storage message %d: %s %s\n", number, qPrintable(v.file),
                 qPrintable(v.errorText));
}

QString latin1(std::string_view s) {
    // The length is passed explicitly because a string_view need not end in a NUL.
    return QString::fromLatin1(s.data(), qsizetype(s.size()));
}

QString householdName(std::mt19937_64& rng) {
    static constexpr std::array<std::string_view, 8> Starts{"Ab", "Bar", "Cal", "Dun", "Eck", "Far", "Mc", "St"};
    static constexpr std::array<std::string_view, 8> Ends{"bott", "son", "ley", "man", "wood", "er", "ski", "ton"};
    static constexpr std::array<std::string_view, 8> Given{"Alan", "Bea", "Chen", "Dana", "Eric", "Grace", "Ines", "Omar"};
    // Each call draws four values from rng, so one seed gives the same sequence of names in every
    // program that draws in the same order.
    return randomName(rng, Starts, Ends, Given);
}

QString householdPerson() {
    // The generators store this name and the logs and imports look it up, so they all have to use
    // the same value.
    return QStringLiteral("Ada Lovelace");
}

bool generateHousehold(const QString& dir, int rows, int mine) {
    namespace BLO = storage::BLO;
    namespace GLU = storage::GLU;
    namespace PER = storage::PER;
    using storage::TableId;
    const QString person = householdPerson();
    // The seed is fixed so a regenerated household matches the one cached before.
    std::mt19937_64 rng(1815);
    const int firstDay = storage::dateNumber(QDate(1995, 1, 1));
    // Every every-th row belongs to the person, up to mine rows. With rows 1,000,000 and mine
    // 1,000, every is 1,000, so rows 0, 1,000, … 999,000 are hers. When rows is below mine, every
    // is 1 and all rows are hers.
    const int every = std::max(1, rows / mine);
    auto owner = [&](int i) {
        // rng is consumed only for the household's rows, so the person's rows change the draws
        // that follow.
        return i % every == 0 && i / every < mine ? person : householdName(rng);
    };
    // The counter is reset for each table, so both reading tables give the person the same
    // positions.
    int i = 0;
    if (!fillTable(dir, TableId::Bloodpre, rows, [&](storage::Record& r) {
            r.setDate(BLO::DATE, firstDay + int(rng() % 10000));
            r.setTime(BLO::TIME, int(rng() % 1440) * 6000 + 1);
            r.setNumber(BLO::SYSTOLIC, 100 + double(rng() % 60));
            r.setNumber(BLO::DIASTOLIC, 60 + double(rng() % 40));
            r.setNumber(BLO::PULSE, 55 + double(rng() % 50));
            r.setText(BLO::PERSONNAME, owner(i++));
        }))
        return false;
    i = 0;
    if (!fillTable(dir, TableId::Glucose, rows, [&](storage::Record& r) {
            r.setDate(GLU::DATE, firstDay + int(rng() % 10000));
            r.setTime(GLU::TIME, int(rng() % 1440) * 6000 + 1);
            r.setNumber(GLU::READING, 70 + double(rng() % 150));
            r.setText(GLU::COMMENT, QStringLiteral("before breakfast"));
            r.setText(GLU::PERSONNAME, owner(i++));
        }))
        return false;
    // One row describes the person who owns the marked readings.
    return fillTable(dir, TableId::PersonsName, 1, [&](storage::Record& r) {
        r.setText(PER::PERSONSNAME, person);
        r.setText(PER::GENDER, QStringLiteral("F"));
        r.setText(PER::MARITALSTATUS, QStringLiteral("Married"));
    });
}

// Rows are split into transactions of batchRows. For example, 45,000 rows give batches of 20,000,
// 20,000 and 5,000. On any failure the function returns at once, so the batch being written is
// never committed.
bool fillTable(const QString& dir, storage::TableId table, int rows,
               const std::function<void(storage::Record&)>& fill, int batchRows) {
    StderrReporter reporter;
    storage::TableSet set(reporter, storage::StorageConfig{dir});
    storage::TableManager& tm = set.table(table);
    storage::Record& rec = set.buffer(table);
    if (!tm.open())
        return false;
    for (int done = 0; done < rows;) {
        storage::WriteBatch batch(tm);
        if (!batch.isActive())
            return false;
        for (const int end = std::min(rows, done + batchRows); done < end; ++done) {
            // Each row is primed before fill writes its fields into the set's buffer for the
            // table, and the fields are inserted right after.
            tm.prime();
            fill(rec);
            if (tm.insert() != storage::WriteResult::Done)
                return false;
        }
        if (!batch.commit())
            return false;
    }
    // A run with every insert and commit succeeding still fails if the storage layer reported
    // anything.
    return reporter.count == 0;
}

QString cachedDataSet(const DataSet& set) {
    const QString dir = dataRoot() + QLatin1Char('/') + QLatin1String(set.name) + QLatin1Char('-') +
                        QString::number(set.rows);
    const QString stampPath = dir + QStringLiteral("/complete");
    // The stamp names both the generator version and the row count. A change in either makes the
    // cached folder stale.
    const QByteArray stamp = "generator " + QByteArray::number(set.generatorVersion) + " rows " +
                             QByteArray::number(set.rows);
    // The stamp is written only after a successful generate, so a run that stopped halfway leaves
    // no stamp, and its folder is removed and rebuilt here.
    if (QFile stampFile(stampPath);
        stampFile.open(QIODevice::ReadOnly) && stampFile.readAll() == stamp)
        return dir;

    QDir(dir).removeRecursively();
    if (!QDir().mkpath(dir)) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(dir));
        return {};
    }
    std::error_code error;
    const auto space = std::filesystem::space(QFile::encodeName(dir).toStdString(), error);
    // Room for the rows, their keys and one batch in the write-ahead log.
    const qint64 needed = qint64(set.rows) * set.bytesPerRow * (100 + set.keyPercent) / 100 +
                          qint64(BatchRows) * set.bytesPerRow + (64 << 20);
    // If the free space cannot be read, the set is refused rather than generated blind. The
    // message then shows 0 MB free.
    if (error || qint64(space.available) < needed) {
        std::fprintf(stderr, "%s: %lld MB free, %lld MB needed for %d rows\n", qPrintable(dir),
                     error ? qint64(0) : qint64(space.available >> 20), needed >> 20, set.rows);
        return {};
    }
    std::fprintf(stderr, "generating %d %s in %s ...\n", set.rows, set.rowsNoun, qPrintable(dir));
    const auto start = std::chrono::steady_clock::now();
    if (!set.generate(dir, set.rows)) {
        std::fprintf(stderr, "generating %s failed\n", qPrintable(dir));
        return {};
    }
    std::fprintf(stderr, "generated %s in %.1f s\n", qPrintable(dir), secondsSince(start));
    QFile stampFile(stampPath);
    // If the stamp cannot be written, the folder is not returned, so the caller stops and the next
    // run generates again.
    if (!stampFile.open(QIODevice::WriteOnly) || stampFile.write(stamp) != stamp.size())
        return {};
    return dir;
}

void FigureReporter::ReportRuns(const std::vector<Run>& runs) {
    // The console output is kept; only the times are recorded on the side.
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
        // Only plain iteration runs are kept. Aggregate rows such as a mean or median, and runs
        // that were skipped with an error, would otherwise count twice or add bogus times.
        if (r.error_occurred || r.run_type != Run::RT_Iteration)
            continue;
        m_times[r.benchmark_name()].push_back(r.GetAdjustedRealTime());
    }
}

double FigureReporter::median(const std::string& name) const {
    std::vector<double> times;
    for (const auto& [fullName, t] : m_times) {
        // The match is on a prefix that ends at a '/', so "BM_X" takes "BM_X" and "BM_X/5" but not
        // "BM_XY".
        const bool match = fullName.rfind(name, 0) == 0 &&
                           (fullName.size() == name.size() || fullName[name.size()] == '/');
        if (match)
            times.insert(times.end(), t.begin(), t.end());
    }
    return bench::median(std::move(times));
}

double median(std::vector<double> values) {
    if (values.empty())
        return 0;
    // The vector is taken by value, so sorting it leaves the caller's times in their round order.
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    // An even count averages the two middle values: {3, 1, 2, 4} gives 2.5.
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double Alternated::ratio(std::size_t a, std::size_t b) const {
    std::vector<double> ratios;
    // Times are paired by round, up to the shorter of the two lists. A failed round ends the
    // benchmark, so both lists normally have the same length.
    for (std::size_t r = 0; r < seconds[a].size() && r < seconds[b].size(); ++r)
        ratios.push_back(seconds[a][r] / seconds[b][r]);
    return median(std::move(ratios));
}

double Alternated::medianSeconds(std::size_t piece) const {
    return median(seconds[piece]);
}

void registerAlternating(const std::string& name, int rounds, std::vector<Work> work,
                         Alternated* out, benchmark::TimeUnit unit) {
    // work is moved into the closure, and out is kept as a pointer, so the Alternated must outlive
    // the benchmark run.
    const auto body = [work = std::move(work), out](benchmark::State& state) {
        const std::size_t n = work.size();
        // The results are reset each time the body runs, so out holds only the rounds of the
        // latest run.
        out->names.clear();
        for (const Work& w : work)
            out->names.push_back(w.name);
        out->seconds.assign(n, {});
        out->failed = false;
        std::size_t round = 0;
        for (auto _ : state) {
            double total = 0;
            for (std::size_t i = 0; i < n; ++i) {
                // The first piece rotates with the round. With two pieces, round 0 runs 0 then 1,
                // and round 1 runs 1 then 0.
                const std::size_t piece = (round + i) % n;
                const double t = work[piece].run();
                // A piece reports failure with a zero or negative time. The run stops there, and
                // the failed flag keeps complete() false.
                if (t <= 0) {
                    out->failed = true;
                    state.SkipWithError((work[piece].name + " went wrong").c_str());
                    return;
                }
                out->seconds[piece].push_back(t);
                total += t;
            }
            // The iteration time is the sum of the pieces' own timed parts, so their setup and
            // teardown outside those parts are not counted.
            state.SetIterationTime(total);
            ++round;
        }
        for (std::size_t i = 0; i < n; ++i)
            state.counters[work[i].name + "_ms"] = out->medianSeconds(i) * 1000.0;
    };
    // Manual time with a fixed number of iterations makes each iteration exactly one round of
    // rotation.
    benchmark::RegisterBenchmark(name.c_str(), body)
        ->Iterations(rounds)
        ->UseManualTime()
        ->Unit(unit);
}

qint64 pragmaValue(sqlite3* db, const char* name) {
    sqlite3_stmt* st = nullptr;
    qint64 value = 0;
    const QByteArray sql = QByteArray("PRAGMA ") + name;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
        value = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    return value;
}

bool copyReadSettings(sqlite3* ours, sqlite3* bare) {
    for (const char* name : {"mmap_size", "cache_size"}) {
        const QByteArray sql =
            QByteArray("PRAGMA ") + name + '=' + QByteArray::number(pragmaValue(ours, name));
        if (sqlite3_exec(bare, sql.constData(), nullptr, nullptr, nullptr) != SQLITE_OK ||
            pragmaValue(bare, name) != pragmaValue(ours, name))
            return false;
    }
    return true;
}

double dropFromPageCache(const QString& file) {
    const QByteArray path = QFile::encodeName(file);
    // O_CLOEXEC keeps the descriptor out of processes started later, such as cp.
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat st {};
    double cached = -1;
    // Dirty pages are written first: only clean pages can be dropped.
    if (::fstat(fd, &st) == 0 && ::fdatasync(fd) == 0 &&
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED) == 0) {
        cached = 0;
        // What stayed: mincore over a mapping of the file.
        const long pageSize = ::sysconf(_SC_PAGESIZE);
        if (st.st_size > 0) {
            // The mapping is read-only and only asks which pages are resident; it does not read
            // them.
            void* map = ::mmap(nullptr, std::size_t(st.st_size), PROT_READ, MAP_SHARED, fd, 0);
            if (map != MAP_FAILED) {
                // The page count rounds up. A 10,000-byte file with 4,096-byte pages is 3 pages.
                const std::size_t pages = std::size_t((st.st_size + pageSize - 1) / pageSize);
                std::vector<unsigned char> resident(pages);
                if (::mincore(map, std::size_t(st.st_size), resident.data()) == 0) {
                    std::size_t in = 0;
                    for (unsigned char r : resident)
                        in += r & 1;
                    cached = double(in) / double(pages);
                }
                ::munmap(map, std::size_t(st.st_size));
            }
        }
    }
    ::close(fd);
    // An empty file, or one that could not be mapped or examined, reports 0 once the advice itself
    // succeeded.
    return cached;
}

void printFigure(const char* name, double value, int decimals) {
    // The precision comes from decimals, so printFigure("x", 1.234, 2) prints "x=1.23".
    std::printf("%s=%.*f\n", name, decimals, value);
}

} // namespace kelvora::bench
