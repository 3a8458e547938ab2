// The helper program of the restore trials (scripts/faults): makes a
// household of a given generation, backs one up, restores a backup (saying
// "swapping" just before the files move, so that a kill can be aimed
// there), and finishes a restore that was cut short, as a start does.

#include "RecordingReporter.h"

#include "exchange/Backup.h"
#include "storage/Fields.h"
#include "storage/TableSet.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QThread>

#include <cstdio>

using namespace kelvora;
using storage::TableId;

namespace {

const QDateTime Fixed(QDate(2025, 5, 1), QTime(12, 0));

int make(const QString& folder, const QString& generation, int readings) {
    test::RecordingReporter reporter;
    {
        storage::TableSet set(reporter, {.directory = folder});
        for (TableId t : {TableId::Prescripts, TableId::FamilyHistory})
            if (!set.relation(t).open())
                return 1;
        if (!set.relation(TableId::Glucose).open())
            return 1;
        storage::WriteBatch batch(set.table(TableId::Glucose));
        for (int i = 0; i < readings; ++i) {
            set.table(TableId::Glucose).prime();
            set.buffer(TableId::Glucose).setNumber(storage::GLU::READING, 90 + i % 50);
            set.buffer(TableId::Glucose).setText(storage::GLU::COMMENT, generation);
            set.buffer(TableId::Glucose).setText(storage::GLU::PERSONNAME, QStringLiteral("Ann"));
            if (set.table(TableId::Glucose).insert() != storage::WriteResult::Done)
                return 1;
        }
        if (!batch.commit())
            return 1;
        for (TableId t : {TableId::Prescripts, TableId::FamilyHistory, TableId::Glucose})
            set.relation(t).close();
    }
    QFile formats(QDir(folder).filePath(QStringLiteral("Formats.ini")));
    if (!formats.open(QIODevice::WriteOnly) ||
        formats.write("[generation]\nname=" + generation.toUtf8() + "\n") < 0)
        return 1;
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString command = args.value(1);
    if (command == QStringLiteral("make") && args.size() == 5)
        return make(args[2], args[3], args[4].toInt());
    if (command == QStringLiteral("backup") && args.size() == 4) {
        const exchange::BackupOutcome done =
            exchange::writeBackup({.dataFolder = args[2],
                                   .userSettingsFiles = {},
                                   .programVersion = QStringLiteral("probe"),
                                   .now = Fixed},
                                  args[3]);
        return done.written ? 0 : 1;
    }
    if (command == QStringLiteral("restore") && args.size() == 4) {
        const exchange::RestoreCheck check = exchange::checkArchive(args[3], args[2]);
        if (!check.sound)
            return 2;
        // Each move takes a while, so that a kill lands between two of them.
        exchange::betweenRestoreMoves = [] { QThread::msleep(2); };
        std::printf("swapping\n");
        std::fflush(stdout);
        QString error;
        return exchange::replaceData(check, args[2], Fixed, &error) ? 0 : 1;
    }
    if (command == QStringLiteral("recover") && args.size() == 3)
        return exchange::finishRestore(args[2]) ? 0 : 1;
    std::fprintf(stderr, "usage: restore_probe make|backup|restore|recover ...\n");
    return 64;
}
