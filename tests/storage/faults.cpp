// The fault-injection run behind scripts/faults: writers killed at random
// moments, keys damaged and repaired while another process inserts, random
// bytes flipped in a data file, damaged files salvaged. Prints one figure a
// line (name=value); the figures that count faults must be 0.
#include "storage/Fields.h"
#include "storage/KeyReader.h"
#include "storage/Record.h"
#include "storage/TableSet.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <sqlite3.h>

using namespace kelvora::storage;

namespace {

QString g_probe;

class QuietReporter final : public Reporter {
public:
    void report(int number, const MessageValues&) override {
        gaveUp = gaveUp || number == msg::KeyNotBuilt;
    }
    bool gaveUp = false; // a repair could not be done
};

struct Stored {
    bool ok = false;                 // the file opened and passed SQLite's integrity check
    QHash<QString, double> readings; // comment -> systolic
};

// What the file holds, read with SQLite alone (after it recovered the WAL).
Stored readStored(const QString& file) {
    Stored out;
    sqlite3* db = nullptr;
    if (sqlite3_open(QFile::encodeName(file).constData(), &db) != SQLITE_OK) {
        sqlite3_close(db);
        return out;
    }
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        out.ok = qstrcmp(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "ok") == 0;
    sqlite3_finalize(st);
    if (sqlite3_prepare_v2(db, "SELECT rec FROM Bloodpre", -1, &st, nullptr) == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW) {
            Record r(TableId::Bloodpre);
            r.load(static_cast<const char*>(sqlite3_column_blob(st, 0)), sqlite3_column_bytes(st, 0), {});
            out.readings.insert(r.text(BLO::COMMENT), r.number(BLO::SYSTOLIC));
        }
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

void killNow(QProcess& p) {
    ::kill(pid_t(p.processId()), SIGKILL);
    p.waitForFinished(10000);
}

// Waits until the probe has printed `count` more lines starting with `tag`.
void waitFor(QProcess& p, QByteArray& out, const QByteArray& tag, int count) {
    const QByteArray needle = QByteArray("\n") + tag;
    const qsizetype until = out.count(needle) + count;
    QElapsedTimer t;
    t.start();
    while (out.count(needle) < until && p.state() == QProcess::Running && t.elapsed() < 60000) {
        p.waitForReadyRead(1000);
        out += p.readAllStandardOutput();
    }
}

// A writer of inserts, updates and deletes killed at a random moment: every
// write it reported committed must be found, as it left it. The write it was
// in the middle of may or may not be there.
struct KillResult {
    int writes = 0; // reported committed
    int lost = 0;
    bool sound = true;
};
KillResult killTrial(QRandomGenerator& random) {
    QTemporaryDir dir;
    QProcess p;
    p.start(g_probe, {QStringLiteral("mixed"), dir.path(), QString::number(random.generate())});
    p.waitForStarted();
    QByteArray out = "\n";
    waitFor(p, out, "ins ", 1);
    QThread::msleep(random.bounded(1, 400));
    killNow(p);
    out += p.readAllStandardOutput();

    // Each reading's state after the writes reported committed, and after
    // the one in flight as well.
    struct State {
        std::optional<double> committed;
        std::optional<double> inFlight;
        bool touchedInFlight = false;
    };
    QHash<QString, State> states;
    int writes = 0;
    for (const QByteArray& line : out.split('\n')) {
        const QList<QByteArray> w = line.split(' ');
        if (w.size() < 2)
            continue;
        const bool attempt = w[0] == "try";
        const QList<QByteArray> op = attempt ? w.mid(1) : w;
        if (op.size() < 2)
            continue;
        const QString key = QStringLiteral("id ") + QString::fromLatin1(op[1]);
        State& s = states[key];
        std::optional<double> after;
        if (op[0] == "ins" || op[0] == "upd")
            after = op.value(2).toDouble();
        if (attempt) {
            s.inFlight = after;
            s.touchedInFlight = true;
        } else {
            ++writes;
            s.committed = after;
            s.touchedInFlight = false;
        }
    }
    const Stored stored = readStored(dir.filePath(QStringLiteral("support.db")));
    KillResult r;
    r.writes = writes;
    r.sound = stored.ok;
    for (auto it = states.cbegin(); it != states.cend(); ++it) {
        const auto found = stored.readings.contains(it.key()) ? std::optional<double>(stored.readings[it.key()])
                                                              : std::optional<double>();
        const bool asCommitted = found == it->committed;
        const bool asInFlight = it->touchedInFlight && found == it->inFlight;
        if (!asCommitted && !asInFlight)
            ++r.lost;
    }
    return r;
}

// Keys damaged while another process inserts readings, then repaired by
// this process opening the file: every insert reported committed is there.
int repairRaceTrial(QRandomGenerator& random, int trial) {
    QTemporaryDir dir;
    const QString first = dir.filePath(QStringLiteral("first"));
    const QString second = dir.filePath(QStringLiteral("second"));
    QDir().mkpath(first);
    if (QProcess::execute(g_probe, {QStringLiteral("fill"), first, QStringLiteral("500")}) != 0)
        return 1;
    QDir().rename(first, second); // a folder this process has not checked yet
    const QString file = second + QStringLiteral("/support.db");
    QProcess p;
    p.start(g_probe, {QStringLiteral("writer"), second, QStringLiteral("10000000")});
    p.waitForStarted();
    QByteArray out = "\n";
    waitFor(p, out, "committed ", 100 + int(random.bounded(200)));

    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(file).constData(), &db);
    sqlite3_busy_timeout(db, 10000);
    // As a process that died with the file open leaves it: the opener checks.
    sqlite3_exec(db,
                 "BEGIN IMMEDIATE; CREATE TABLE IF NOT EXISTS kelvora_openers (slot INTEGER PRIMARY KEY); "
                 "INSERT OR IGNORE INTO kelvora_openers VALUES (4242); COMMIT",
                 nullptr, nullptr, nullptr);
    if (trial % 2 == 0) {
        // Key columns that disagree with their records.
        sqlite3_exec(db, "UPDATE persons SET k0_0 = 'ZZ' || k0_0 WHERE pos % 7 = 0", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    } else {
        // A broken page in a key that the writer never touches.
        sqlite3_stmt* st = nullptr;
        qint64 root = 0;
        sqlite3_prepare_v2(db, "SELECT rootpage FROM sqlite_master WHERE name = 'persons_key0'", -1, &st, nullptr);
        if (sqlite3_step(st) == SQLITE_ROW)
            root = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
        sqlite3_close(db);
        QFile f(file);
        if (root > 1 && f.open(QIODevice::ReadWrite) && f.seek((root - 1) * 4096))
            f.write(QByteArray(4096, char(0xa5)));
    }
    bool repaired = false;
    {
        QuietReporter reporter;
        TableSet set(reporter, StorageConfig{second, 10000});
        repaired = set.table(TableId::Bloodpre).open();
        // The check goes on while the file is in use, and repairs at its end.
        while (set.continueChecks(50)) {
        }
        repaired = repaired && !reporter.gaveUp;
    }
    waitFor(p, out, "committed ", 100);
    killNow(p);
    out += p.readAllStandardOutput();
    const Stored stored = readStored(file);
    // A repair that gave up ends the program: counted with the losses.
    int lost = (stored.ok ? 0 : 1) + (repaired ? 0 : 1);
    for (const QByteArray& line : out.split('\n'))
        if (line.startsWith("committed ") &&
            !stored.readings.contains(QStringLiteral("row ") + QString::fromLatin1(line.mid(10))))
            ++lost;
    return lost;
}

// Random bytes flipped in a copy of a data file, then every table opened
// and read in every key order, both ways: it must end, and not crash.
bool flipTrialHangsOrCrashes(QRandomGenerator& random, const QByteArray& original) {
    QTemporaryDir dir;
    QByteArray bytes = original;
    const int flips = 1 + int(random.bounded(8));
    for (int i = 0; i < flips; ++i)
        bytes[qsizetype(random.bounded(bytes.size()))] ^= char(1 + random.bounded(255));
    QFile f(dir.filePath(QStringLiteral("support.db")));
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        return false;
    f.close();
    QProcess p;
    p.start(g_probe, {QStringLiteral("readall"), dir.path()});
    if (!p.waitForFinished(30000)) {
        killNow(p);
        const QString kept = QDir::temp().filePath(QStringLiteral("kelvora-faults-hang-%1.db").arg(random.generate()));
        QFile copy(kept);
        if (copy.open(QIODevice::WriteOnly))
            copy.write(bytes); // as flipped, before the read repaired anything
        std::fprintf(stderr, "faults: a read of a damaged file did not end (kept as %s)\n", qPrintable(kept));
        return true;
    }
    const bool done = p.readAllStandardOutput().contains("done ");
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0 || !done) {
        std::fprintf(stderr, "faults: a read of a damaged file crashed\n");
        return true;
    }
    return false;
}

// A filled file to damage, and where its records lie: each record's page,
// each table's leaf pages and every key page.
struct SalvageBase {
    QByteArray bytes;
    std::map<QString, std::map<qint64, qint64>> pageOf; // table -> position -> page
    std::vector<qint64> recordPages;
    std::vector<qint64> keyPages;
    qint64 records = 0;
};

constexpr int PageSize = 4096;
const TableId SupportTables[] = {TableId::Doctors, TableId::PlanName, TableId::PersonsName, TableId::Bloodpre,
                                 TableId::Glucose};

QString tableNameOf(TableId t) {
    const std::string_view n = table(t).tableName;
    return QString::fromUtf8(n.data(), qsizetype(n.size()));
}

QStringList column(sqlite3* db, const QByteArray& sql) {
    QStringList out;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) == SQLITE_OK)
        while (sqlite3_step(st) == SQLITE_ROW)
            out << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    return out;
}

// `crashed`: as a process that died with the file open leaves it, so that
// opening it checks the whole file first.
SalvageBase salvageBase(bool crashed) {
    SalvageBase out;
    QTemporaryDir dir;
    if (QProcess::execute(g_probe, {QStringLiteral("fill"), dir.path(), QStringLiteral("180")}) != 0)
        return out;
    const QString file = dir.filePath(QStringLiteral("support.db"));
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(file).constData(), &db);
    if (crashed)
        sqlite3_exec(db,
                     "CREATE TABLE IF NOT EXISTS kelvora_openers (slot INTEGER PRIMARY KEY); "
                     "INSERT OR IGNORE INTO kelvora_openers VALUES (4242)",
                     nullptr, nullptr, nullptr);
    sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
    // A table's leaves in tree order hold its rows in position order.
    for (TableId t : SupportTables) {
        const QByteArray name = tableNameOf(t).toUtf8();
        const QStringList leaves =
            column(db, "SELECT pageno || ' ' || ncell FROM dbstat WHERE name = '" + name +
                           "' AND pagetype = 'leaf' ORDER BY path");
        const QStringList positions = column(db, "SELECT pos FROM \"" + name + "\" ORDER BY pos");
        qsizetype next = 0;
        for (const QString& leaf : leaves) {
            const qint64 page = leaf.section(QLatin1Char(' '), 0, 0).toLongLong();
            out.recordPages.push_back(page);
            for (int c = leaf.section(QLatin1Char(' '), 1, 1).toInt(); c > 0 && next < positions.size(); --c)
                out.pageOf[tableNameOf(t)][positions[next++].toLongLong()] = page;
        }
        out.records += positions.size();
    }
    for (const QString& page : column(db, "SELECT pageno FROM dbstat WHERE name IN (SELECT name FROM sqlite_master "
                                          "WHERE type = 'index')"))
        out.keyPages.push_back(page.toLongLong());
    sqlite3_close(db);
    QFile f(file);
    if (f.open(QIODevice::ReadOnly))
        out.bytes = f.readAll();
    return out;
}

struct SalvageResult {
    bool usable = true;
    bool unsound = false; // checked at open, still not sound for SQLite's full check
    qint64 recovered = 0;
    qint64 lostOnSoundPages = 0;
};

class CountingReporter final : public Reporter {
public:
    void report(int number, const MessageValues&) override { numbers.insert(number); }
    std::set<int> numbers;
};

// One damaged copy, opened and read by the program as a user's start would,
// then used (a record added): is every record on an undamaged page there?
SalvageResult salvageTrial(QRandomGenerator& random, const SalvageBase& base, int kind, bool crashed) {
    QTemporaryDir dir;
    QByteArray bytes = base.bytes;
    const qint64 pages = bytes.size() / PageSize;
    std::set<qint64> harmed;
    auto flipIn = [&](qint64 page, int from, int to) {
        for (int i = 1 + int(random.bounded(8)); i > 0; --i)
            bytes[qsizetype((page - 1) * PageSize + from + int(random.bounded(to - from)))] ^=
                char(1 + random.bounded(255));
        harmed.insert(page);
    };
    switch (kind) {
    case 0: // bytes flipped in a page of records
        flipIn(base.recordPages[std::size_t(random.bounded(int(base.recordPages.size())))], 0, PageSize);
        break;
    case 1: // bytes flipped in a key page
        flipIn(base.keyPages[std::size_t(random.bounded(int(base.keyPages.size())))], 0, PageSize);
        break;
    case 2: { // cut short
        const qint64 length = 1 + qint64(random.bounded(quint32(bytes.size() - 1)));
        bytes.truncate(length);
        for (qint64 page = length / PageSize + 1; page <= pages; ++page)
            harmed.insert(page);
        break;
    }
    case 3: { // a page zeroed (not the first: that is the header's case)
        const qint64 page = 2 + qint64(random.bounded(quint32(pages - 1)));
        bytes.replace((page - 1) * PageSize, PageSize, QByteArray(PageSize, '\0'));
        harmed.insert(page);
        break;
    }
    default: { // the header: its marks and counters, not the fields that say whose it is
        static constexpr std::pair<int, int> Fields[] = {{0, 16}, {18, 20}, {24, 28}, {40, 44}, {92, 100}};
        const auto [from, to] = Fields[random.bounded(int(std::size(Fields)))];
        flipIn(1, from, to);
        break;
    }
    }
    QFile f(dir.filePath(QStringLiteral("support.db")));
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        return {false, 0, 0};
    f.close();

    SalvageResult r;
    CountingReporter reporter;
    {
        TableSet set(reporter, StorageConfig{dir.path(), 10000});
        for (TableId t : SupportTables) {
            if (!set.table(t).open()) {
                r.usable = false;
                continue;
            }
            // After a crash the file is checked while in use: here to the
            // end before the reads, as "checked at open" counts it.
            while (set.continueChecks(50)) {
            }
            // Stored order (the records), then every key as the lists read them.
            std::set<qint64> read;
            KeyReader reader(set.table(t), Key::storedOrder(t));
            reader.setToStart();
            while (reader.next())
                read.insert(set.table(t).position());
            for (int k = 0; k < int(table(t).keys.size()); ++k) {
                KeyReader byKey(set.table(t), Key{t, k});
                byKey.setToStart();
                while (byKey.next()) {
                }
            }
            r.recovered += qint64(read.size());
            const auto found = base.pageOf.find(tableNameOf(t));
            if (found != base.pageOf.end())
                for (const auto& [position, page] : found->second)
                    if (!harmed.count(page) && !read.count(position))
                        ++r.lostOnSoundPages;
        }
        set.table(TableId::Doctors).prime();
        set.buffer(TableId::Doctors).setText(DOC::DOCTORSNAME, QStringLiteral("Dr After"));
        if (set.table(TableId::Doctors).insert() != WriteResult::Done)
            r.usable = false;
    }
    for (int fatal : {msg::RecordRetrievalError, msg::FileCreationError, msg::FileAccessError, msg::KeyNotBuilt})
        if (reporter.numbers.count(fatal))
            r.usable = false;
    // After a crash the file is checked whole at open: it must come out
    // sound. After a clean close only the damage met is repaired.
    const Stored after = readStored(dir.filePath(QStringLiteral("support.db")));
    r.unsound = crashed && !after.ok;
    if (!r.usable || r.lostOnSoundPages > 0) {
        const QString kept = QDir::temp().filePath(QStringLiteral("kelvora-faults-salvage-%1.db").arg(random.generate()));
        QFile copy(kept);
        if (copy.open(QIODevice::WriteOnly))
            copy.write(bytes);
        std::fprintf(stderr, "faults: a damaged file (kind %d) %s (kept as %s)\n", kind,
                     r.usable ? "lost records on sound pages" : "could not be used", qPrintable(kept));
    }
    return r;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    g_probe = QStringLiteral(KELVORA_STORAGE_PROBE);
    const int killTrials = args.value(1, QStringLiteral("200")).toInt();
    const int repairTrials = args.value(2, QStringLiteral("20")).toInt();
    const int flipTrials = args.value(3, QStringLiteral("500")).toInt();
    const int salvageTrials = args.value(4, QStringLiteral("200")).toInt();
    QRandomGenerator random(quint32(QDateTime::currentMSecsSinceEpoch()));

    int killLost = 0;
    int unsound = 0;
    long killWrites = 0;
    for (int i = 0; i < killTrials; ++i) {
        const KillResult r = killTrial(random);
        killWrites += r.writes;
        killLost += r.lost;
        unsound += r.sound ? 0 : 1;
    }
    std::printf("kill_trials=%d\nkill_writes=%ld\nkill_lost=%d\nkill_unsound_files=%d\n", killTrials, killWrites,
                killLost, unsound);
    std::fflush(stdout);

    int repairLost = 0;
    for (int i = 0; i < repairTrials; ++i)
        repairLost += repairRaceTrial(random, i);
    std::printf("repair_race_trials=%d\nrepair_race_lost=%d\n", repairTrials, repairLost);
    std::fflush(stdout);

    QTemporaryDir base;
    QProcess::execute(g_probe, {QStringLiteral("fill"), base.path(), QStringLiteral("400")});
    QFile f(base.filePath(QStringLiteral("support.db")));
    const QByteArray original = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    int hangs = 0;
    for (int i = 0; i < flipTrials && !original.isEmpty(); ++i)
        hangs += flipTrialHangsOrCrashes(random, original) ? 1 : 0;
    std::printf("flip_trials=%d\nflip_hangs_or_crashes=%d\n", original.isEmpty() ? 0 : flipTrials, hangs);
    std::fflush(stdout);

    // Half the damaged files after a crash (checked at open), half after a
    // clean close (damage met on reading).
    const SalvageBase bases[] = {salvageBase(false), salvageBase(true)};
    int unusable = 0;
    int unsoundAfter = 0;
    qint64 lostOnSound = 0;
    qint64 recovered = 0;
    qint64 records = 0;
    int trials = 0;
    for (int i = 0; i < salvageTrials && !bases[0].bytes.isEmpty() && !bases[1].bytes.isEmpty(); ++i, ++trials) {
        const SalvageBase& filled = bases[i % 2];
        const SalvageResult r = salvageTrial(random, filled, (i / 2) % 5, i % 2 == 1);
        unusable += r.usable ? 0 : 1;
        unsoundAfter += r.unsound ? 1 : 0;
        lostOnSound += r.lostOnSoundPages;
        recovered += r.recovered;
        records += filled.records;
    }
    std::printf("salvage_trials=%d\nsalvage_unusable=%d\nsalvage_rows_lost_pct=%.2f\nsalvage_recovered_pct=%.2f\n"
                "salvage_unsound_after_check=%d\n",
                trials, unusable, records ? 100.0 * double(lostOnSound) / double(records) : 0.0,
                records ? 100.0 * double(std::min(recovered, records)) / double(records) : 0.0, unsoundAfter);
    return killLost == 0 && repairLost == 0 && hangs == 0 && unsound == 0 && unusable == 0 && lostOnSound == 0 ? 0 : 1;
}
