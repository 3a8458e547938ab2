// Moving the household's data in and out.
//
// import_ratio: importing 100,000 glucose readings from a CSV file (reading
// and parsing it, detecting the columns, checking every row, looking for
// duplicates among the person's stored readings, storing them in one
// transaction) against inserting the same 100,000 records, made before the
// clock starts, through the table manager in one transaction. Each round
// writes into a new empty folder on both sides.
//
// backup_ratio: a backup of a household of a million readings (a consistent
// copy of each data file through SQLite's online backup, checksums, the zip
// archive) against copying its data files with cp.

#include "BenchSupport.h"

#include "exchange/Backup.h"
#include "exchange/Csv.h"
#include "exchange/ImportMapping.h"
#include "exchange/ImportRun.h"
#include "exchange/ReadingRecords.h"
#include "storage/Codec.h"
#include "storage/Fields.h"
#include "storage/TableSet.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <random>

using namespace kelvora;
using storage::TableId;
namespace GLU = storage::GLU;
using Clock = std::chrono::steady_clock;

namespace {

// Both the import and main require exactly this many readings to come out of the generated file.
constexpr int ImportRows = 100000;
// This value is written into the cached household's stamp. Raising it makes cachedDataSet generate
// the data again.
constexpr int GeneratorVersion = 1;

// The file is built once in main, so every import round parses the same bytes.
QByteArray g_csv;
// These readings come from the same planImport call the import uses, so both sides store the same
// readings.
std::vector<exchange::ImportedReading> g_readings; // what the file holds, for the bare side
// This holds the cached household's folder; if it is empty, main stops before registering
// anything.
QString g_household;

// A meter's export: a title line, a header, day-first dates, mmol/L.
QByteArray makeCsv() {
    // The seed is fixed so the file, and the readings planned from it, are the same every run.
    std::mt19937_64 rng(1812);
    QByteArray out = "Glucose export\r\nDate;Time;Glucose (mmol/L);Notes\r\n";
    const QDate first(2015, 1, 1);
    for (int i = 0; i < ImportRows; ++i) {
        // There are six rows a day at hours 0, 4, … 20. For example, i = 13 falls on the third day
        // at 04:mm, so no two rows of a day share a time.
        const QDate day = first.addDays(i / 6);
        const QTime time(int(i % 6) * 4, int(rng() % 60)); // six a day, none at the same minute
        // rng() % 120 runs from 0 to 119, which gives readings from 3.0 to 14.9 in steps of 0.1.
        const double mmol = 3.0 + double(rng() % 120) / 10.0;
        // The decimal comma matches the ';' separator. A row reads like
        // "01.01.2015;00:37;5,3;before breakfast".
        out += day.toString(QStringLiteral("dd.MM.yyyy")).toLatin1() + ';' +
               time.toString(QStringLiteral("HH:mm")).toLatin1() + ';' +
               QByteArray::number(mmol, 'f', 1).replace('.', ',') + ";before breakfast\r\n";
    }
    return out;
}

double timedImport() {
    QTemporaryDir dir;
    bench::StderrReporter reporter;
    storage::TableSet set(reporter, {.directory = dir.path()});
    // Only the empty folder and the table set are made before the clock starts. Parsing, column
    // detection, planning and storing are all timed.
    const auto start = Clock::now();
    const exchange::CsvTable table = exchange::readCsv(g_csv);
    const exchange::Mapping mapping = exchange::detectMapping(table);
    exchange::ImportPlan plan =
        exchange::planImport(table, mapping, QStringLiteral("Ada Lovelace"));
    exchange::ImportRun run(set, std::move(plan.readings));
    // The whole file is asked for in one step. Because of the short-circuit, a failed start skips
    // the step and the commit.
    const bool ok = run.start() && run.step(ImportRows) && run.commit();
    const double seconds = bench::secondsSince(start);
    // Fewer readings than the file holds, or any storage message, fails the round, and that ends
    // the benchmark.
    if (!ok || run.added() != ImportRows || reporter.count) {
        std::fprintf(stderr, "the import stored %d of %d readings\n", run.added(), ImportRows);
        return -1;
    }
    return seconds;
}

double timedBareInsert() {
    QTemporaryDir dir;
    bench::StderrReporter reporter;
    storage::TableSet set(reporter, {.directory = dir.path()});
    std::vector<storage::Record> records;
    records.reserve(g_readings.size());
    // The records are made from the planned readings before the clock starts, so this side times
    // only the inserts and the commit.
    for (const exchange::ImportedReading& r : g_readings) {
        records.emplace_back(TableId::Glucose);
        exchange::fillRecord(r, records.back());
    }
    // The table is opened before timing and closed after it, so neither the open nor the close is
    // counted.
    if (!set.relation(TableId::Glucose).open())
        return -1;
    storage::TableManager& table = set.table(TableId::Glucose);
    const auto start = Clock::now();
    bool ok = true;
    {
        storage::WriteBatch batch(table);
        for (const storage::Record& r : records) {
            table.prime();
            table.buffer() = r;
            // After the first failure, the short-circuit skips every later insert and the commit,
            // but the loop still runs to the end.
            ok = ok && table.insert() == storage::WriteResult::Done;
        }
        ok = ok && batch.commit();
    }
    const double seconds = bench::secondsSince(start);
    set.relation(TableId::Glucose).close();
    if (!ok || reporter.count) {
        std::fprintf(stderr, "the bare insert failed\n");
        return -1;
    }
    return seconds;
}

// This generator fits DataSet::generate's two arguments. It fills only the glucose table, every
// row with a household name from a fixed seed.
bool generateHousehold(const QString& dir, int rows) {
    std::mt19937_64 rng(1813);
    const int firstDay = storage::dateNumber(QDate(1995, 1, 1));
    return bench::fillTable(dir, TableId::Glucose, rows, [&](storage::Record& rec) {
        rec.setDate(GLU::DATE, firstDay + int(rng() % 10000));
        rec.setTime(GLU::TIME, int(rng() % 1440) * 6000 + 1);
        rec.setNumber(GLU::READING, 70 + double(rng() % 150));
        rec.setText(GLU::COMMENT, QStringLiteral("before breakfast"));
        rec.setText(GLU::PERSONNAME, bench::householdName(rng));
    });
}

double timedBackup() {
    QTemporaryDir out;
    const auto start = Clock::now();
    // The backup is written into a temporary folder that is deleted when the function returns,
    // after the clock has stopped.
    const exchange::BackupOutcome done =
        exchange::writeBackup({.dataFolder = g_household,
                               .userSettingsFiles = {},
                               .programVersion = QStringLiteral("bench"),
                               .now = QDateTime::currentDateTime()},
                              out.filePath(QStringLiteral("backup.zip")));
    const double seconds = bench::secondsSince(start);
    if (!done.written) {
        std::fprintf(stderr, "the backup failed: %s\n", qPrintable(done.error));
        return -1;
    }
    return seconds;
}

double timedCopy() {
    QTemporaryDir out;
    QStringList args;
    // The list of files is built before the clock starts, and only names that exist in the
    // household are passed. The cp process's start-up is part of the time.
    for (const QString& name : exchange::dataFileNames())
        if (QFile::exists(QDir(g_household).filePath(name)))
            args.append(QDir(g_household).filePath(name));
    args.append(out.path());
    const auto start = Clock::now();
    // A nonzero result covers a failed copy and a cp that could not start or crashed.
    const int rc = QProcess::execute(QStringLiteral("cp"), args);
    const double seconds = bench::secondsSince(start);
    if (rc != 0) {
        std::fprintf(stderr, "cp failed\n");
        return -1;
    }
    return seconds;
}

} // namespace

// Benchmark arguments are taken and checked first. The CSV and the cached household are made
// before any benchmark is registered, so their cost is never timed.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (!bench::initialize(&argc, argv))
        return 1;

    g_csv = makeCsv();
    {
        const exchange::CsvTable table = exchange::readCsv(g_csv);
        g_readings = exchange::planImport(table, exchange::detectMapping(table),
                                          QStringLiteral("Ada Lovelace"))
                         .readings;
        // The file has to give exactly ImportRows readings, or the two sides would not be storing
        // the same amount.
        if (int(g_readings.size()) != ImportRows) {
            std::fprintf(stderr, "the generated file gives %zu readings\n", g_readings.size());
            return 1;
        }
    }
    // The household's size follows KELVORA_BENCH_ROWS. The 250 bytes a row and 10 percent for keys
    // only feed the free-space check.
    g_household = bench::cachedDataSet({.name = "household",
                                        .rows = bench::benchRows(),
                                        .generatorVersion = GeneratorVersion,
                                        .bytesPerRow = 250,
                                        .keyPercent = 10,
                                        .rowsNoun = "readings",
                                        .generate = generateHousehold});
    if (g_household.isEmpty())
        return 1;

    // Pieces: 0 the import, 1 the bare insert.
    bench::Alternated imports;
    bench::registerAlternating("BM_Import_Alternating", 5,
                               {{"import", timedImport}, {"bare_insert", timedBareInsert}},
                               &imports);
    // Pieces: 0 the backup, 1 cp.
    bench::Alternated backups;
    bench::registerAlternating("BM_Backup_Alternating", 5,
                               {{"backup", timedBackup}, {"cp", timedCopy}}, &backups);

    bench::FigureReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // A figure is printed only when its benchmark ran at least one round and none failed.
    if (imports.complete())
        bench::printFigure("import_ratio", imports.ratio(0, 1), 2);
    if (backups.complete())
        bench::printFigure("backup_ratio", backups.ratio(0, 1), 2);
    // A failure on either side gives a nonzero exit, even when the other figure was printed.
    return imports.failed || backups.failed ? 1 : 0;
}
