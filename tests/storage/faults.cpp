// The fault-injection run behind scripts/faults: writers killed at random
// moments, keys damaged and repaired while another process inserts, random
// bytes flipped in a data file. Prints one figure a line (name=value); the
// figures that count faults must be 0.
#include "storage/Fields.h"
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
#include <optional>
#include <sqlite3.h>

using namespace kelvora::storage;

namespace {

QString g_probe;

class QuietReporter final : public Reporter {
public:
    void report(int, const MessageValues&) override {}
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

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    g_probe = QStringLiteral(KELVORA_STORAGE_PROBE);
    const int killTrials = args.value(1, QStringLiteral("200")).toInt();
    const int repairTrials = args.value(2, QStringLiteral("20")).toInt();
    const int flipTrials = args.value(3, QStringLiteral("500")).toInt();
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
    return killLost == 0 && repairLost == 0 && hangs == 0 && unsound == 0 ? 0 : 1;
}
