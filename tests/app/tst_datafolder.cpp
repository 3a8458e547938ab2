// Where the data lives: the folder named on the command line, a working
// folder that already holds the household's data, or the user's own data
// folder; checked on the choice itself and on the real program started as
// the desktop's menu would start it.
#include "app/DataFolder.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using kelvora::app::chooseDataFolder;

namespace {

mode_t modeOf(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 0777 : 0;
}

void touch(const QString& path) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
}

} // namespace

class DataFolderTest : public QObject {
    Q_OBJECT
private slots:
    void theFolderIsChosen_data() {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("workingHolds"); // a file made in the working folder first
        QTest::addColumn<QString>("expected");     // "work", "user" or a path under the root
        QTest::newRow("an empty working folder") << "" << "" << "user";
        QTest::newRow("a home folder with other files") << "" << "notes.txt" << "user";
        QTest::newRow("a folder with the household's data") << "" << "support.db" << "work";
        QTest::newRow("a folder with the prescriptions only") << "" << "PRESCRIP.db" << "work";
        QTest::newRow("named on the command line") << "elsewhere" << "support.db"
                                                   << "work/elsewhere";
    }
    void theFolderIsChosen() {
        QFETCH(QString, given);
        QFETCH(QString, workingHolds);
        QFETCH(QString, expected);
        QTemporaryDir root;
        const QString work = root.filePath(QStringLiteral("work"));
        QVERIFY(QDir().mkpath(work));
        if (!workingHolds.isEmpty())
            touch(QDir(work).filePath(workingHolds));
        const QString user = root.filePath(QStringLiteral("share"));
        const QString chosen = chooseDataFolder(given, work, user);
        if (expected == QLatin1String("user"))
            QCOMPARE(chosen, QDir(user).filePath(QStringLiteral("Kelvora")));
        else if (expected == QLatin1String("work"))
            QCOMPARE(chosen, work);
        else
            QCOMPARE(chosen, root.filePath(expected));
    }

    // The program started with no data folder given: from an empty folder
    // its data goes to the user's data folder, made private; from a folder
    // that holds data, it stays there.
    void theProgramKeepsItsDataWhereChosen_data() {
        QTest::addColumn<bool>("workingHoldsData");
        QTest::newRow("started from the home folder") << false;
        QTest::newRow("started from a household's folder") << true;
    }
    void theProgramKeepsItsDataWhereChosen() {
        QFETCH(bool, workingHoldsData);
        QTemporaryDir root;
        const QString home = root.filePath(QStringLiteral("home"));
        const QString share = root.filePath(QStringLiteral("home/.local/share"));
        QVERIFY(QDir().mkpath(home));
        if (workingHoldsData)
            touch(QDir(home).filePath(QStringLiteral("FAMILYHI.db")));
        const QString expected = workingHoldsData ? home : QDir(share).filePath(QStringLiteral("Kelvora"));

        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home);
        env.insert(QStringLiteral("XDG_DATA_HOME"), share);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), root.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        program.setProcessEnvironment(env);
        program.setWorkingDirectory(home);
        program.start(QStringLiteral(KELVORA_PROGRAM), {});
        QVERIFY(program.waitForStarted());
        const QString made = QDir(expected).filePath(QStringLiteral("PRESCRIP.db"));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(made), 30000);
        program.kill();
        program.waitForFinished();

        QCOMPARE(modeOf(made), mode_t(0600));
        if (!workingHoldsData) {
            QCOMPARE(modeOf(expected), mode_t(0700));
            QVERIFY(!QFile::exists(QDir(home).filePath(QStringLiteral("PRESCRIP.db"))));
        }
    }

    // --version and --help answer on the terminal, with no display at all.
    void theCommandLineAnswersWithoutAWindow_data() {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("answer");
        QTest::newRow("version") << "--version" << "Kelvora " KELVORA_VERSION;
        QTest::newRow("help") << "--help" << "--data <folder>";
    }
    void theCommandLineAnswersWithoutAWindow() {
        QFETCH(QString, option);
        QFETCH(QString, answer);
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(KELVORA_PROGRAM), {option});
        QVERIFY(program.waitForFinished(10000));
        QCOMPARE(program.exitCode(), 0);
        QVERIFY2(QString::fromUtf8(program.readAllStandardOutput()).contains(answer),
                 qPrintable(answer));
    }
};

QTEST_GUILESS_MAIN(DataFolderTest)
#include "tst_datafolder.moc"
