#pragma once
// What the benchmark programs share: the row count and data cache taken from
// the environment, a storage reporter that fails the run, generating tables,
// and the best-of-repetitions figure lines that scripts/bench collects.

#include "storage/Layout.h"
#include "storage/Record.h"
#include "storage/Reporter.h"

#include <QString>

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace kelvora::bench {

// Rows per transaction while generating: keeps the write-ahead log small.
constexpr int BatchRows = 20000;

double secondsSince(std::chrono::steady_clock::time_point start);

// Before the QApplication: the windows are made but never need a screen, so
// the offscreen platform unless one is set.
void useOffscreenPlatform();
// Takes the benchmark library's arguments; false when some are not its own
// (the library has said which).
bool initialize(int* argc, char** argv);

// KELVORA_BENCH_ROWS, or a million.
int benchRows();

// Prints and counts every storage message; a run that had any is a failure.
class StderrReporter final : public storage::Reporter {
public:
    void report(int number, const storage::MessageValues& v) override;
    int count = 0;
};

template <std::size_t N>
std::string_view pick(const std::array<std::string_view, N>& list, std::mt19937_64& rng) {
    return list[rng() % N];
}

QString latin1(std::string_view s);

// "Surname, Given I" from the three lists and a random initial. One draw per
// statement: C++ leaves the order of the operands of an expression open, and
// the same seed must give the same names everywhere.
template <std::size_t S, std::size_t E, std::size_t G>
QString randomName(std::mt19937_64& rng, const std::array<std::string_view, S>& surnameStarts,
                   const std::array<std::string_view, E>& surnameEnds,
                   const std::array<std::string_view, G>& givenNames) {
    const std::string_view start = pick(surnameStarts, rng);
    const std::string_view end = pick(surnameEnds, rng);
    const std::string_view given = pick(givenNames, rng);
    const QChar initial(u'A' + char16_t(rng() % 26));
    return latin1(start) + latin1(end) + QStringLiteral(", ") + latin1(given) + QLatin1Char(' ') +
           initial;
}

// A name from the small household lists the people benchmarks share (the
// same seed gives the same names in each, and in their cached data).
QString householdName(std::mt19937_64& rng);

// The household the person and log benchmarks share: one person
// (householdPerson()) and `rows` readings of each kind of which `mine` are
// hers, spread evenly through the tables, the others the household's.
QString householdPerson();
bool generateHousehold(const QString& dir, int rows, int mine);

// Opens `table` in `dir` and inserts `rows` records, `batchRows` to a
// transaction; `fill` sets the fields of each primed record. False when
// anything failed or the storage layer said anything.
bool fillTable(const QString& dir, storage::TableId table, int rows,
               const std::function<void(storage::Record&)>& fill, int batchRows = BatchRows);

// A generated data set kept in the cache folder (KELVORA_BENCH_DATA, or the
// build tree's) as <name>-<rows>, with a stamp that says it is complete.
struct DataSet {
    const char* name;
    int rows;
    int generatorVersion; // in the stamp: a changed generator makes the data again
    qint64 bytesPerRow;
    int keyPercent;       // room for the keys, on top of the rows themselves
    const char* rowsNoun; // what the progress message counts
    bool (*generate)(const QString& dir, int rows);
};

// Makes the data set unless a complete one is cached, after checking the
// free space; returns its folder, or an empty string after saying why there
// is none.
QString cachedDataSet(const DataSet& set);

// Keeps the time per iteration of each repetition of each benchmark, for a
// figure taken as the median of the repetitions.
class FigureReporter final : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override;
    // The median time of the benchmark named `name`, or of the one whose full
    // name goes on from `name` with '/' (arguments, repetitions); 0 when none.
    double median(const std::string& name) const;

private:
    std::map<std::string, std::vector<double>> m_times;
};

double median(std::vector<double> values);

// Pieces of work timed in alternation. Each piece returns the seconds of its
// own timed part, or a negative value after saying on stderr what went wrong.
struct Work {
    std::string name;
    std::function<double()> run;
};

// Times taken in rounds: each round runs every piece once, the first piece
// of a round rotating from round to round, so that a change in the machine's
// load between rounds reaches every piece alike.
struct Alternated {
    std::vector<std::string> names;
    std::vector<std::vector<double>> seconds; // [piece][round]
    bool failed = false;

    bool complete() const { return !failed && !seconds.empty() && !seconds[0].empty(); }
    // The median over the rounds of piece a's time over piece b's time in
    // the same round.
    double ratio(std::size_t a, std::size_t b) const;
    double medianSeconds(std::size_t piece) const;
};

// Registers a benchmark whose iterations are the rounds of `work`; its log
// lines show the median of each piece. The times go to *out.
void registerAlternating(const std::string& name, int rounds, std::vector<Work> work,
                         Alternated* out, benchmark::TimeUnit unit = benchmark::kMillisecond);

// A PRAGMA's value on a connection (0 when it has none).
qint64 pragmaValue(sqlite3* db, const char* name);
// Gives a bare connection the read settings our connection has (memory
// mapping, page cache); false when it would not take them.
bool copyReadSettings(sqlite3* ours, sqlite3* bare);

// Drops a file's pages from the system's page cache (posix_fadvise
// DONTNEED), for a read that starts cold. Pages still mapped by a process
// stay: close every connection on the file first. The share of the file
// still cached afterwards, from 0 to 1, or -1 when the machine does not
// allow it.
double dropFromPageCache(const QString& file);

// One figure line, name=value.
void printFigure(const char* name, double value, int decimals);

} // namespace kelvora::bench
