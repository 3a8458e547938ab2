// Kelvora: a household's health records. Its data files live in the data
// folder (see DataFolder.h); `--data DIR` names it.
#include "DataFolder.h"
#include "Startup.h"
#include "exchange/Backup.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QMessageBox>
#include <QStandardPaths>

namespace {

void nameTheProgram() {
    QCoreApplication::setApplicationName(QStringLiteral("Kelvora"));
    QCoreApplication::setOrganizationName(QStringLiteral("Tamberly"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KELVORA_VERSION));
}

} // namespace

int main(int argc, char** argv) {
    QString folder;
    {
        // The command line first, without windows: --help and --version
        // answer on a terminal that has no display.
        QCoreApplication core(argc, argv);
        nameTheProgram();
        QCommandLineParser parser;
        parser.setApplicationDescription(QStringLiteral("A household's health records."));
        parser.addHelpOption();
        parser.addVersionOption();
        const QCommandLineOption data(QStringLiteral("data"),
                                      QStringLiteral("Keep the data files in <folder>."),
                                      QStringLiteral("folder"));
        parser.addOption(data);
        parser.process(core);
        folder = kelvora::app::chooseDataFolder(
            parser.value(data), QDir::currentPath(),
            QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
    }
    QApplication app(argc, argv);
    nameTheProgram();
    if (!kelvora::app::makeDataFolder(folder) || !QDir::setCurrent(folder)) {
        QMessageBox::critical(nullptr, QStringLiteral("Kelvora"),
                              QStringLiteral("The data folder %1 cannot be made or used.")
                                  .arg(QDir::toNativeSeparators(folder)));
        return 1;
    }
    // A restore cut short by a crash is finished before any data file opens.
    kelvora::exchange::finishRestore(QDir::currentPath());
    kelvora::app::runKelvora();
    return 0;
}
