// Storage benchmarks.
//
// keyorder_read_ratio: blood-pressure readings read in date order through
// the table manager, against a bare SQLite loop over the same rows of the
// same file with the same connection settings as ours (memory-mapped reads
// and cache size copied from our connection); both decode the same fields.
// The ratio is our rate over the bare rate: what our layer costs on top of
// SQLite on this machine, whatever the machine.
//
// keyorder_read_speedup: the same read of ours against the bare loop with
// SQLite's default settings: what our settings win over a plain program.
//
// Both ratios are medians of ratios taken in the same round, the three reads
// run in alternation.
//
// keyorder_read_ratio_cold: keyorder_read_ratio with the file dropped from
// the system's page cache before each read (where the machine allows it).
//
// collated_read_ratio: the readings read in person order, the name keys
// collated as the program keeps them, against the same rows in a copy whose
// name keys are the upper-cased text that keys held before collation: the
// collated read's time over the old one's. Both are bare SQLite loops over
// the same query shape with the same settings, so only the keys differ.
//
// locate_us: microseconds to find the first person at or after a name among a
// million people, as a list's locator does.
//
// The data files are generated once into a cache folder and reused while
// complete. KELVORA_BENCH_ROWS makes smaller tables for quick trials;
// KELVORA_BENCH_DATA moves the cache folder.

#include "BenchSupport.h"

#include "storage/Codec.h"
#include "storage/Collation.h"
#include "storage/Fields.h"
#include "storage/KeyReader.h"
#include "storage/Record.h"
#include "storage/TableSet.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <string_view>
#include <vector>

namespace {

using namespace kelvora::storage;
namespace bench = kelvora::bench;
using bench::StderrReporter;

// Bump when the generated rows change, so that old caches are made again.
constexpr int GeneratorVersion = 2;

// Names: enough distinct ones that a million people spread over the whole
// alphabet, with duplicates as a real register has them.
constexpr std::array<std::string_view, 30> kSurnameStarts{
    "Ab",  "Bar", "Cal", "Dun", "Eck", "Far", "Gar",  "Hal",  "Ing", "Jor",
    "Kel", "Lan", "Mar", "Nor", "Ol",  "Pem", "Quin", "Ros",  "Sal", "Thor",
    "Ul",  "Van", "Wal", "Xan", "Yor", "Zel", "Mc",   "O'Br", "St",  "Del"};
constexpr std::array<std::string_view, 20> kSurnameEnds{
    "bott",  "ington", "son", "ley", "man", "field", "wood", "ford", "er",   "ing",
    "stein", "ski",    "ez",  "ini", "ova", "berg",  "ton",  "ham",  "well", "ard"};
constexpr std::array<std::string_view, 48> kGivenNames{
    "Ada",    "Alan",  "Alice",  "Ben",  "Carla",  "Chen", "Dana", "David",  "Elena", "Eric",
    "Fatima", "Frank", "Grace",  "Hugo", "Ines",   "Ivan", "Jane", "John",   "Kai",   "Karen",
    "Liam",   "Lucia", "Maria",  "Mike", "Nadia",  "Noah", "Olga", "Omar",   "Paula", "Peter",
    "Qing",   "Rosa",  "Ruth",   "Sam",  "Sara",   "Tom",  "Uma",  "Victor", "Wendy", "Walter",
    "Xenia",  "Yusuf", "Yvonne", "Zoe",  "Zoltan", "Amir", "Bea",  "Jose"};

QString personName(std::mt19937_64& rng) {
    return bench::randomName(rng, kSurnameStarts, kSurnameEnds, kGivenNames);
}

// ---- the data files -------------------------------------------------------

bool generateReadings(const QString& dir, int rows) {
    std::mt19937_64 rng(1801);
    const int firstDay = dateNumber(QDate(1990, 1, 1));
    const int days = int(QDate(1990, 1, 1).daysTo(QDate(2024, 12, 31)));
    return bench::fillTable(dir, TableId::Bloodpre, rows, [&](Record& rec) {
        // One reading in a thousand has neither date nor time: the date
        // key leaves it out, and both readers must agree on that.
        if (rng() % 1000 != 0) {
            rec.setDate(BLO::DATE, firstDay + int(rng() % unsigned(days)));
            rec.setTime(BLO::TIME, int(rng() % 1440) * 6000 + 1);
        }
        rec.setNumber(BLO::SYSTOLIC, 90 + double(rng() % 90));
        rec.setNumber(BLO::DIASTOLIC, 50 + double(rng() % 60));
        rec.setNumber(BLO::PULSE, 45 + double(rng() % 70));
        rec.setText(BLO::PERSONNAME, personName(rng));
    });
}

bool generatePeople(const QString& dir, int rows) {
    std::mt19937_64 rng(1800);
    const std::array<QString, 5> statuses{
        QStringLiteral("Single"), QStringLiteral("Married"), QStringLiteral("Living w/Partner"),
        QStringLiteral("Divorced"), QStringLiteral("SurvivingSpouse")};
    const int firstBirth = dateNumber(QDate(1920, 1, 1));
    return bench::fillTable(dir, TableId::PersonsName, rows, [&](Record& rec) {
        rec.setText(PER::PERSONSNAME, personName(rng));
        rec.setText(PER::STREETADDRESS,
                    QString::number(rng() % 9000 + 100) + QStringLiteral(" Main Street"));
        rec.setText(PER::CITY, QStringLiteral("Springfield"));
        rec.setText(PER::STATE, QStringLiteral("IL"));
        rec.setText(PER::ZIPCODE, QString::number(rng() % 90000 + 10000));
        rec.setText(PER::PHONENUMBER,
                    QStringLiteral("(217) 555-") + QString::number(rng() % 9000 + 1000));
        rec.setDate(PER::BIRTHDATE, firstBirth + int(rng() % 36000));
        rec.setText(PER::GENDER, rng() % 2 ? QStringLiteral("F") : QStringLiteral("M"));
        rec.setText(PER::MARITALSTATUS, statuses[rng() % statuses.size()]);
    });
}

// Generous per-row sizes: a reading is about 250 bytes with its keys; a
// person (2415 bytes) takes a whole 4 KB page, two never fit in one.
QString dataset(const char* name, int rows, qint64 bytesPerRow,
                bool (*generate)(const QString& dir, int rows)) {
    return bench::cachedDataSet({.name = name,
                                 .rows = rows,
                                 .generatorVersion = GeneratorVersion,
                                 .bytesPerRow = bytesPerRow,
                                 .keyPercent = 10,
                                 .rowsNoun = "rows",
                                 .generate = generate});
}

// ---- reading in date order -----------------------------------------------

// What a reader saw: totals of every decoded field and a hash that depends
// on the order, so both readers can be checked against each other.
struct Seen {
    qint64 rows = 0;
    qint64 dates = 0;
    qint64 times = 0;
    double readings = 0;
    quint64 order = 0;

    void add(int date, int time, double systolic, double diastolic, double pulse,
             const QString& name) {
        ++rows;
        dates += date;
        times += time;
        readings += systolic + diastolic + pulse;
        order = (order ^ (quint64(date) << 32 | quint64(time)) ^ qHash(name, 0)) * 1099511628211ULL;
    }
    bool operator==(const Seen&) const = default;
};

// A bare reader: its own read-only connection and the ordered query.
// What both bare loops do with each row of a blood-pressure query: decode
// the fields our reader decodes, from the record's bytes.
Seen decodeBloodpre(sqlite3_stmt* query) {
    const int size = table(TableId::Bloodpre).recordSize;
    const int date = BLO::DATE.def().offset;
    const int time = BLO::TIME.def().offset;
    const int systolic = BLO::SYSTOLIC.def().offset;
    const int diastolic = BLO::DIASTOLIC.def().offset;
    const int pulse = BLO::PULSE.def().offset;
    const int name = BLO::PERSONNAME.def().offset;
    const int nameWidth = BLO::PERSONNAME.def().width;
    Seen seen;
    sqlite3_reset(query);
    while (sqlite3_step(query) == SQLITE_ROW) {
        const auto* p = static_cast<const char*>(sqlite3_column_blob(query, 0));
        if (sqlite3_column_bytes(query, 0) < size)
            continue; // never in our files; would make the totals differ
        seen.add(readDate(p + date), readTime(p + time), readReal(p + systolic),
                 readReal(p + diastolic), readReal(p + pulse), readText(p + name, nameWidth));
    }
    return seen;
}

struct BareReader {
    sqlite3* db = nullptr;
    sqlite3_stmt* query = nullptr;

    ~BareReader() {
        sqlite3_finalize(query);
        sqlite3_close_v2(db);
    }

    bool open(const QString& dir) {
        const QByteArray path = QFile::encodeName(dir + QStringLiteral("/support.db"));
        if (sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
            return false;
        const char* sql =
            "SELECT rec FROM Bloodpre WHERE (k1_0 <> 0 OR k1_1 <> 0) ORDER BY k1_0, k1_1, pos";
        return sqlite3_prepare_v2(db, sql, -1, &query, nullptr) == SQLITE_OK;
    }

    Seen read() { return decodeBloodpre(query); }
};

struct Readings {
    StderrReporter reporter;
    std::unique_ptr<TableSet> set;
    BareReader sameSettings;
    BareReader defaults;

    bool open(const QString& dir) {
        set = std::make_unique<TableSet>(reporter, StorageConfig{dir});
        TableManager& tm = set->table(TableId::Bloodpre);
        if (!tm.open())
            return false;
        return sameSettings.open(dir) && defaults.open(dir) &&
               bench::copyReadSettings(tm.file()->db().handle(), sameSettings.db);
    }

    Seen readOurs() {
        TableManager& tm = set->table(TableId::Bloodpre);
        const Record& rec = set->buffer(TableId::Bloodpre);
        Seen seen;
        KeyReader reader(tm, BLO::ByDate);
        reader.setToStart();
        while (reader.next())
            seen.add(rec.date(BLO::DATE), rec.time(BLO::TIME), rec.number(BLO::SYSTOLIC),
                     rec.number(BLO::DIASTOLIC), rec.number(BLO::PULSE), rec.text(BLO::PERSONNAME));
        return seen;
    }
};

Readings* g_readings = nullptr;
qint64 g_keyRows = 0;

// One timed pass of a reader; every pass must see every row of the key.
template <class Read> double timedRead(Read read, const char* who) {
    const auto start = std::chrono::steady_clock::now();
    const Seen seen = read();
    const double t = bench::secondsSince(start);
    benchmark::DoNotOptimize(seen);
    if (seen.rows != g_keyRows) {
        std::fprintf(stderr, "%s read %lld rows, not %lld\n", who, seen.rows, g_keyRows);
        return -1;
    }
    return t;
}

// ---- the same read from a cold page cache ---------------------------------

// Reads that start with none of the file in the system's page cache, as
// the first report after the computer started does. They read a byte copy
// of the readings file that no other reader of this program has open
// (a mapped page cannot be dropped); before each timed read every
// connection on it is closed, its pages are dropped and the connections
// are opened again, untimed.
struct ColdReadings {
    QString dir;
    std::unique_ptr<Readings> readings;
    double mostLeftCached = 0; // the largest share left in the cache after a drop

    bool makeCopy(const QString& from) {
        const QString source = from + QStringLiteral("/support.db");
        const QString target = dir + QStringLiteral("/support.db");
        return QDir().mkpath(dir) && (QFile::exists(target) || QFile::copy(source, target));
    }

    // -1 when the machine does not let the cache be dropped.
    double timed(bool ours) {
        readings.reset();
        const double left = bench::dropFromPageCache(dir + QStringLiteral("/support.db"));
        if (left < 0) {
            std::fprintf(stderr, "the page cache cannot be dropped here\n");
            return -1;
        }
        mostLeftCached = std::max(mostLeftCached, left);
        readings = std::make_unique<Readings>();
        if (!readings->open(dir))
            return -1;
        return ours ? timedRead([this] { return readings->readOurs(); }, "ours, cold")
                    : timedRead([this] { return readings->sameSettings.read(); },
                                "the bare loop with our settings, cold");
    }
};

ColdReadings* g_cold = nullptr;

// ---- reading in person order, collated or not -----------------------------

// The readings' rows copied once into old-order.db beside the readings file,
// at the same positions, with their person keys as upper-cased text.
QString oldOrderCopy(const QString& dir) {
    const QString path = dir + QStringLiteral("/old-order.db");
    sqlite3* db = nullptr;
    const QByteArray file = QFile::encodeName(path);
    if (sqlite3_open(file.constData(), &db) != SQLITE_OK) {
        sqlite3_close(db);
        return {};
    }
    const bool made = bench::pragmaValue(db, "user_version") == 1;
    bool ok = made;
    if (!made) {
        std::fprintf(stderr, "copying the readings with upper-cased person keys ...\n");
        const QByteArray source = QFile::encodeName(dir + QStringLiteral("/support.db"));
        const QByteArray attach = "ATTACH '" + source + "' AS src";
        ok = sqlite3_exec(
                 db,
                 "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; DROP TABLE IF EXISTS Bloodpre;"
                 "CREATE TABLE Bloodpre (pos INTEGER PRIMARY KEY, rec BLOB NOT NULL, k0_0 TEXT)",
                 nullptr, nullptr, nullptr) == SQLITE_OK &&
             sqlite3_exec(db, attach.constData(), nullptr, nullptr, nullptr) == SQLITE_OK &&
             sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
        sqlite3_stmt* rows = nullptr;
        sqlite3_stmt* ins = nullptr;
        ok = ok &&
             sqlite3_prepare_v2(db, "SELECT pos, rec FROM src.Bloodpre", -1, &rows, nullptr) ==
                 SQLITE_OK &&
             sqlite3_prepare_v2(db, "INSERT INTO Bloodpre VALUES (?, ?, ?)", -1, &ins, nullptr) ==
                 SQLITE_OK;
        const int name = BLO::PERSONNAME.def().offset;
        const int width = BLO::PERSONNAME.def().width;
        const int size = table(TableId::Bloodpre).recordSize;
        while (ok && sqlite3_step(rows) == SQLITE_ROW) {
            const auto* p = static_cast<const char*>(sqlite3_column_blob(rows, 1));
            const int n = sqlite3_column_bytes(rows, 1);
            const QByteArray key =
                n >= size ? normalizeKeyText(readText(p + name, width)).toUtf8() : QByteArray();
            sqlite3_reset(ins);
            sqlite3_bind_int64(ins, 1, sqlite3_column_int64(rows, 0));
            sqlite3_bind_blob(ins, 2, p, n, SQLITE_TRANSIENT);
            sqlite3_bind_text(ins, 3, key.constData(), int(key.size()), SQLITE_TRANSIENT);
            ok = sqlite3_step(ins) == SQLITE_DONE;
        }
        sqlite3_finalize(rows);
        sqlite3_finalize(ins);
        ok = ok &&
             sqlite3_exec(db,
                          "CREATE INDEX Bloodpre_key0 ON Bloodpre (k0_0, pos) WHERE (k0_0 <> ''); "
                          "PRAGMA user_version=1; COMMIT",
                          nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    sqlite3_close(db);
    return ok ? path : QString();
}

// A bare loop over the readings in person order; what it sees apart from
// the order (the two orders differ where accents or the language do).
struct PersonOrderReader {
    sqlite3* db = nullptr;
    sqlite3_stmt* query = nullptr;

    ~PersonOrderReader() {
        sqlite3_finalize(query);
        sqlite3_close_v2(db);
    }

    bool open(const QString& path, const char* present, sqlite3* settingsOf) {
        const QByteArray file = QFile::encodeName(path);
        if (sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
            return false;
        const QByteArray sql =
            QByteArray("SELECT rec FROM Bloodpre WHERE k0_0 <> ") + present + " ORDER BY k0_0, pos";
        return sqlite3_prepare_v2(db, sql.constData(), -1, &query, nullptr) == SQLITE_OK &&
               bench::copyReadSettings(settingsOf, db);
    }

    Seen read() {
        Seen seen = decodeBloodpre(query);
        seen.order = 0; // the orders may differ; the rows may not
        return seen;
    }
};

PersonOrderReader* g_collated = nullptr;
PersonOrderReader* g_oldOrder = nullptr;
qint64 g_personRows = 0;

double timedPersonRead(PersonOrderReader* reader, const char* who) {
    const auto start = std::chrono::steady_clock::now();
    const Seen seen = reader->read();
    const double t = bench::secondsSince(start);
    benchmark::DoNotOptimize(seen);
    if (seen.rows != g_personRows) {
        std::fprintf(stderr, "%s read %lld rows, not %lld\n", who, seen.rows, g_personRows);
        return -1;
    }
    return t;
}

// ---- locating a name --------------------------------------------------------

struct People {
    StderrReporter reporter;
    std::unique_ptr<TableSet> set;
    std::vector<QVariantList> seeks; // collated key values, as a locator passes them

    bool open(const QString& dir) {
        set = std::make_unique<TableSet>(reporter, StorageConfig{dir});
        const auto start = std::chrono::steady_clock::now();
        if (!set->table(TableId::PersonsName).open())
            return false;
        std::fprintf(stderr, "opened the people file in %.2f s\n", bench::secondsSince(start));
        // Typed prefixes of names, from one letter to the whole name.
        std::mt19937_64 rng(1066);
        for (int i = 0; i < 4096; ++i) {
            const QString name = personName(rng);
            const qsizetype length = 1 + qsizetype(rng() % quint64(name.size()));
            seeks.push_back(QVariantList{collation::keyOf(name.left(length))});
        }
        return true;
    }

    // The first position at or after each seek value, straight from SQLite,
    // to check that the reader lands where it should.
    bool checkSeeks(const QString& dir) {
        sqlite3* db = nullptr;
        const QByteArray path = QFile::encodeName(dir + QStringLiteral("/support.db"));
        bool ok =
            sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK;
        sqlite3_stmt* st = nullptr;
        ok = ok && sqlite3_prepare_v2(db,
                                      "SELECT pos FROM persons WHERE k0_0 <> X'' AND k0_0 >= ? "
                                      "ORDER BY k0_0, pos LIMIT 1",
                                      -1, &st, nullptr) == SQLITE_OK;
        TableManager& tm = set->table(TableId::PersonsName);
        KeyReader reader(tm, PER::ByName);
        for (std::size_t i = 0; ok && i < 256; ++i) {
            const QByteArray value = seeks[i].constFirst().toByteArray();
            sqlite3_reset(st);
            sqlite3_bind_blob(st, 1, value.constData(), int(value.size()), SQLITE_TRANSIENT);
            const qint64 expected =
                sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : 0;
            reader.setFromValues(seeks[i]);
            const qint64 found = reader.next() ? tm.position() : 0;
            if (found != expected) {
                std::fprintf(stderr, "seek to key %s found position %lld, SQLite says %lld\n",
                             value.toHex().constData(), found, expected);
                ok = false;
            }
        }
        sqlite3_finalize(st);
        sqlite3_close_v2(db);
        return ok && reporter.count == 0;
    }
};

People* g_people = nullptr;

// One reader kept across seeks, as a list keeps its reader while the user
// types into the locator.
void BM_Locate_ByName(benchmark::State& state) {
    TableManager& tm = g_people->set->table(TableId::PersonsName);
    KeyReader reader(tm, PER::ByName);
    std::size_t i = 0;
    for (auto _ : state) {
        reader.setFromValues(g_people->seeks[i++ % g_people->seeks.size()]);
        benchmark::DoNotOptimize(reader.next());
    }
}

// A new reader for every seek, for comparison.
void BM_Locate_ByName_NewReader(benchmark::State& state) {
    TableManager& tm = g_people->set->table(TableId::PersonsName);
    std::size_t i = 0;
    for (auto _ : state) {
        KeyReader reader(tm, PER::ByName);
        reader.setFromValues(g_people->seeks[i++ % g_people->seeks.size()]);
        benchmark::DoNotOptimize(reader.next());
    }
}

} // namespace

int main(int argc, char** argv) {
    if (!bench::initialize(&argc, argv))
        return 1;
    const int rows = bench::benchRows();

    const QString readingsDir = dataset("bloodpre", rows, 300, generateReadings);
    const QString peopleDir = dataset("persons", rows, 4400, generatePeople);
    if (readingsDir.isEmpty() || peopleDir.isEmpty())
        return 1;

    Readings readings;
    if (!readings.open(readingsDir)) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(readingsDir));
        return 1;
    }
    g_readings = &readings;
    // All readers must see the same rows in the same order; this first pass
    // also brings the file into the page cache for all alike.
    const Seen ours = readings.readOurs();
    const Seen same = readings.sameSettings.read();
    const Seen plain = readings.defaults.read();
    if (!(ours == same) || !(ours == plain) || readings.reporter.count) {
        std::fprintf(stderr, "the table manager read %lld rows, the bare loops %lld and %lld\n",
                     ours.rows, same.rows, plain.rows);
        return 1;
    }
    g_keyRows = ours.rows;

    // The collated person order against the old one, on the same rows.
    const QString oldOrder = oldOrderCopy(readingsDir);
    PersonOrderReader collated;
    PersonOrderReader old;
    sqlite3* ourConnection = readings.set->table(TableId::Bloodpre).file()->db().handle();
    if (oldOrder.isEmpty() ||
        !collated.open(readingsDir + QStringLiteral("/support.db"), "X''", ourConnection) ||
        !old.open(oldOrder, "''", ourConnection)) {
        std::fprintf(stderr, "cannot read %s in person order\n", qPrintable(readingsDir));
        return 1;
    }
    const Seen collatedSeen = collated.read();
    if (!(collatedSeen == old.read()) || collatedSeen.rows == 0) {
        std::fprintf(stderr, "the collated and the old person order read different rows\n");
        return 1;
    }
    g_personRows = collatedSeen.rows;
    g_collated = &collated;
    g_oldOrder = &old;

    People people;
    if (!people.open(peopleDir) || !people.checkSeeks(peopleDir)) {
        std::fprintf(stderr, "locating in %s went wrong\n", qPrintable(peopleDir));
        return 1;
    }
    g_people = &people;

    // The cold copy sits beside the data (a temporary folder may be in
    // memory, where nothing can be dropped).
    QTemporaryDir coldDir(QFileInfo(readingsDir).absolutePath() + QStringLiteral("/cold-XXXXXX"));
    ColdReadings cold{.dir = coldDir.path(), .readings = {}};
    if (!coldDir.isValid() || !cold.makeCopy(readingsDir)) {
        std::fprintf(stderr, "cannot copy %s for the cold reads\n", qPrintable(readingsDir));
        return 1;
    }
    // The copy's first open in this process comes before any timing.
    if (cold.timed(true) < 0)
        std::fprintf(stderr, "no cold reads: the key-order read is measured warm only\n");
    else
        g_cold = &cold;

    // Pieces: 0 ours, 1 bare with our settings, 2 bare with SQLite's defaults.
    bench::Alternated reads;
    bench::registerAlternating(
        "BM_KeyOrderRead_Alternating", 5,
        {{"ours", [] { return timedRead([] { return g_readings->readOurs(); }, "ours"); }},
         {"bare_same_settings",
          [] {
              return timedRead([] { return g_readings->sameSettings.read(); },
                               "the bare loop with our settings");
          }},
         {"bare_defaults",
          [] {
              return timedRead([] { return g_readings->defaults.read(); },
                               "the bare loop with default settings");
          }}},
        &reads);
    // Pieces: 0 ours, 1 bare with our settings, each from a cold cache.
    bench::Alternated coldReads;
    if (g_cold)
        bench::registerAlternating(
            "BM_KeyOrderReadCold_Alternating", 5,
            {{"ours_cold", [] { return g_cold->timed(true); }},
             {"bare_same_settings_cold", [] { return g_cold->timed(false); }}},
            &coldReads);
    // Pieces: 0 the old order, 1 collated.
    bench::Alternated personReads;
    bench::registerAlternating(
        "BM_PersonOrderRead_Alternating", 5,
        {{"old_order", [] { return timedPersonRead(g_oldOrder, "the old order"); }},
         {"collated", [] { return timedPersonRead(g_collated, "the collated order"); }}},
        &personReads);
    benchmark::RegisterBenchmark("BM_Locate_ByName", BM_Locate_ByName)
        ->Unit(benchmark::kMicrosecond)
        ->Repetitions(3);
    benchmark::RegisterBenchmark("BM_Locate_ByName_NewReader", BM_Locate_ByName_NewReader)
        ->Unit(benchmark::kMicrosecond)
        ->Repetitions(3);

    bench::FigureReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const double locate = reporter.median("BM_Locate_ByName");
    if (reads.complete()) {
        // Rates: ours over the bare loop's is the bare time over ours.
        bench::printFigure("keyorder_read_ratio", reads.ratio(1, 0), 2);
        bench::printFigure("keyorder_read_speedup", reads.ratio(2, 0), 2);
    }
    if (coldReads.complete()) {
        bench::printFigure("keyorder_read_ratio_cold", coldReads.ratio(1, 0), 2);
        std::fprintf(stderr,
                     "cold reads: ours %.1f ms, the bare loop %.1f ms; at most %.1f %% of the "
                     "file stayed in the cache after a drop\n",
                     coldReads.medianSeconds(0) * 1000, coldReads.medianSeconds(1) * 1000,
                     g_cold->mostLeftCached * 100);
    }
    if (personReads.complete())
        bench::printFigure("collated_read_ratio", personReads.ratio(1, 0), 2);
    if (locate > 0)
        bench::printFigure("locate_us", locate, 1);
    return readings.reporter.count || people.reporter.count ? 1 : 0;
}
