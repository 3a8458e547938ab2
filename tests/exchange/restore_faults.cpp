// The restore trials of scripts/faults: a restore killed at random moments
// (half of them aimed at the moves themselves), then finished as the next
// start finishes it. Every data file and the layouts beside them must then
// all be the old household's or all the backup's: restore_mixed counts the
// trials where they were not.

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <cstdio>

namespace {

// Path of the helper program that every step runs; it is fixed at build time through
// KELVORA_RESTORE_PROBE.
const QString Probe = QStringLiteral(KELVORA_RESTORE_PROBE);
// These are the files compared between households, a layout file included, so a trial whose data
// came from one side and whose layouts came from the other counts as mixed.
const QStringList Watched = {QStringLiteral("support.db"), QStringLiteral("PRESCRIP.db"),
                             QStringLiteral("FAMILYHI.db"), QStringLiteral("Formats.ini")};

using Hashes = QMap<QString, QByteArray>;

// Maps each watched file to its SHA-256, or to "missing" when it cannot be opened, so two folders
// compare equal only when every watched file matches, including which ones are absent.
Hashes hashes(const QString& folder) {
    Hashes out;
    for (const QString& name : Watched) {
        QFile f(QDir(folder).filePath(name));
        out.insert(name, f.open(QIODevice::ReadOnly)
                             ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256)
                             : QByteArray("missing"));
        // A log beside a file would be read into it.
        if (QFile::exists(f.fileName() + QStringLiteral("-wal")))
            out[name] += "+wal";
    }
    return out;
}

// Copies only the plain files at the top of the folder and stops at the first copy that fails;
// QFile::copy will not overwrite, so the target must not already hold those names.
bool copyFolder(const QString& from, const QString& to) {
    for (const QString& name : QDir(from).entryList(QDir::Files))
        if (!QFile::copy(QDir(from).filePath(name), QDir(to).filePath(name)))
            return false;
    return true;
}

// Output is discarded, and the wait is up to ten minutes; a timeout or a crash gives -1, and
// otherwise the probe's own exit code comes back.
int run(const QStringList& args) {
    QProcess p;
    p.setStandardOutputFile(QProcess::nullDevice());
    p.start(Probe, args);
    if (!p.waitForFinished(600000) || p.exitStatus() != QProcess::NormalExit)
        return -1;
    return p.exitCode();
}

} // namespace

int main(int argc, char** argv) {
    // With no argument, 60 trials are run.
    const int trials = argc > 1 ? std::atoi(argv[1]) : 60;
    QTemporaryDir work;
    const QString oldHome = work.filePath(QStringLiteral("old"));
    const QString newHome = work.filePath(QStringLiteral("new"));
    const QString archive = work.filePath(QStringLiteral("backup.zip"));
    const QString restored = work.filePath(QStringLiteral("restored"));
    QDir().mkpath(oldHome);
    QDir().mkpath(newHome);
    QDir().mkpath(restored);
    if (run({QStringLiteral("make"), oldHome, QStringLiteral("old"), QStringLiteral("3000")}) !=
            0 ||
        run({QStringLiteral("make"), newHome, QStringLiteral("new"), QStringLiteral("2000")}) !=
            0 ||
        run({QStringLiteral("backup"), newHome, archive}) != 0 || !copyFolder(oldHome, restored) ||
        run({QStringLiteral("restore"), restored, archive}) != 0) {
        std::fprintf(stderr, "restore_faults: the households could not be made\n");
        return 2;
    }
    // The two allowed outcomes: the old household untouched, and the old household after one
    // complete restore of the newer backup.
    const Hashes before = hashes(oldHome);
    const Hashes after = hashes(restored);
    // If both outcomes hashed the same, no trial could tell them apart; exit code 2 marks a setup
    // failure, kept apart from 1 for mixed trials.
    if (before == after) {
        std::fprintf(stderr, "restore_faults: a restore changed nothing\n");
        return 2;
    }

    // A fixed seed gives the same kill delays on every run.
    QRandomGenerator random(20251213);
    QElapsedTimer whole;
    whole.start();
    int mixed = 0, old = 0, fresh = 0;
    for (int i = 0; i < trials; ++i) {
        QTemporaryDir trial;
        copyFolder(oldHome, trial.path());
        QProcess p;
        p.start(Probe, {QStringLiteral("restore"), trial.path(), archive});
        p.waitForStarted();
        if (i % 2 == 0) {
            // Anywhere: unpacking, checking, moving.
            QThread::usleep(random.bounded(0, 60000));
        } else {
            // Aimed at the journal and the moves.
            QByteArray out;
            // Stops reading once "swapping" is seen, once the probe has exited, or after ten
            // seconds without output.
            while (!out.contains("swapping") && p.state() == QProcess::Running &&
                   p.waitForReadyRead(10000))
                out += p.readAllStandardOutput();
            QThread::usleep(random.bounded(0, 30000));
        }
        ::kill(pid_t(p.processId()), SIGKILL);
        p.waitForFinished(10000);
        // A non-empty KELVORA_RESTORE_NO_RECOVERY skips the recovery step, so the trials show what
        // a killed restore leaves behind on its own.
        if (qEnvironmentVariableIsEmpty("KELVORA_RESTORE_NO_RECOVERY"))
            run({QStringLiteral("recover"), trial.path()});
        const Hashes now = hashes(trial.path());
        // A restore that had already finished before the kill lands here as fresh.
        if (now == before)
            ++old;
        else if (now == after)
            ++fresh;
        else
            ++mixed;
    }
    std::printf("restore_trials=%d\nrestore_mixed=%d\nrestore_old=%d\nrestore_new=%d\n", trials,
                mixed, old, fresh);
    std::fprintf(stderr, "restore trials took %lld ms\n", qint64(whole.elapsed()));
    // One mixed trial is enough to fail the run with exit code 1.
    return mixed == 0 ? 0 : 1;
}
