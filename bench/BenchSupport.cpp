#include "BenchSupport.h"

#include "storage/TableSet.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace kelvora::bench {
namespace {

QString dataRoot() {
    const char* env = std::getenv("KELVORA_BENCH_DATA");
    return QString::fromLocal8Bit(env && *env ? env : KELVORA_BENCH_DEFAULT_DATA);
}

} // namespace

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

int benchRows() {
    const char* env = std::getenv("KELVORA_BENCH_ROWS");
    const long n = env ? std::strtol(env, nullptr, 10) : 1000000;
    return n > 0 && n <= 100000000 ? int(n) : 1000000;
}

void StderrReporter::report(int number, const storage::MessageValues& v) {
    ++count;
    std::fprintf(stderr, "storage message %d: %s %s\n", number, qPrintable(v.file),
                 qPrintable(v.errorText));
}

QString latin1(std::string_view s) {
    return QString::fromLatin1(s.data(), qsizetype(s.size()));
}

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
            tm.prime();
            fill(rec);
            if (tm.insert() != storage::WriteResult::Done)
                return false;
        }
        if (!batch.commit())
            return false;
    }
    return reporter.count == 0;
}

QString cachedDataSet(const DataSet& set) {
    const QString dir = dataRoot() + QLatin1Char('/') + QLatin1String(set.name) + QLatin1Char('-') +
                        QString::number(set.rows);
    const QString stampPath = dir + QStringLiteral("/complete");
    const QByteArray stamp = "generator " + QByteArray::number(set.generatorVersion) + " rows " +
                             QByteArray::number(set.rows);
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
    if (!stampFile.open(QIODevice::WriteOnly) || stampFile.write(stamp) != stamp.size())
        return {};
    return dir;
}

void FigureReporter::ReportRuns(const std::vector<Run>& runs) {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
        if (r.error_occurred || r.run_type != Run::RT_Iteration)
            continue;
        double& best = m_best[r.benchmark_name()];
        const double t = r.GetAdjustedRealTime();
        best = best > 0 ? std::min(best, t) : t;
    }
}

double FigureReporter::best(const std::string& name) const {
    double found = 0;
    for (const auto& [fullName, t] : m_best) {
        const bool match = fullName.rfind(name, 0) == 0 &&
                           (fullName.size() == name.size() || fullName[name.size()] == '/');
        if (match)
            found = found > 0 ? std::min(found, t) : t;
    }
    return found;
}

void printFigure(const char* name, double value, int decimals) {
    std::printf("%s=%.*f\n", name, decimals, value);
}

void printRatio(const char* name, double numerator, double denominator) {
    if (numerator > 0 && denominator > 0)
        printFigure(name, numerator / denominator, 2);
}

} // namespace kelvora::bench
