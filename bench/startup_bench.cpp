// Start-up benchmark.
//
// startup_ratio: a process that starts Kelvora (the program's start-up and
// its main frame) until the frame's first paint has reached the screen,
// against a process that shows an empty QMainWindow until the same moment;
// both are this program, started the same way on the same X server, so
// they load the same libraries. Alternating, median of the ratios.
//
// Needs an X server: without DISPLAY the program starts itself again under
// xvfb-run. The offscreen platform paints nothing anyone waits for, so the
// figure is not taken there.

#include "BenchSupport.h"

#include "app/Startup.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace kelvora;

constexpr int Rounds = 20;
constexpr const char* ChildOption = "--startup-child=";

// Ends the process as soon as a main window's first paint is on the
// screen: the event loop turns once more after the paint, which is when
// the backing store has been flushed to the window.
class FirstPaint final : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!m_seen && event->type() == QEvent::Paint && qobject_cast<QMainWindow*>(watched)) {
            m_seen = true;
            QTimer::singleShot(0, [] {
                std::fputs("painted\n", stdout);
                std::fflush(stdout);
                std::_Exit(0); // shutting down is not starting up
            });
        }
        return false;
    }

private:
    bool m_seen = false;
};

int runChild(const std::string& what) {
    int argc = 1;
    char name[] = "kelvora";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    FirstPaint watch;
    app.installEventFilter(&watch);
    if (what == "empty") {
        QMainWindow window;
        window.show();
        return QApplication::exec();
    }
    QCoreApplication::setApplicationName(QStringLiteral("Kelvora"));
    QCoreApplication::setOrganizationName(QStringLiteral("Tamberly"));
    return app::runKelvora();
}

QString g_self;
QTemporaryDir* g_home = nullptr;

// One start of the child, until it has painted; its wall time.
double timedStart(const char* what) {
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // Settings and data of a first start, never the user's.
    env.insert(QStringLiteral("HOME"), g_home->path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), g_home->filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), g_home->filePath(QStringLiteral("data")));
    child.setProcessEnvironment(env);
    child.setWorkingDirectory(g_home->filePath(QStringLiteral("records")));
    QElapsedTimer clock;
    clock.start();
    child.start(g_self, {QString::fromLatin1(ChildOption) + QString::fromLatin1(what)});
    if (!child.waitForFinished(60000) || child.exitCode() != 0 ||
        !child.readAllStandardOutput().contains("painted")) {
        std::fprintf(stderr, "the %s start did not paint: %s\n", what,
                     child.readAllStandardError().constData());
        return -1;
    }
    return double(clock.nsecsElapsed()) / 1e9;
}

} // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], ChildOption, std::strlen(ChildOption)) == 0)
            return runChild(argv[i] + std::strlen(ChildOption));

    if (std::getenv("DISPLAY") == nullptr || *std::getenv("DISPLAY") == '\0') {
        if (std::getenv("KELVORA_STARTUP_BENCH_XVFB")) {
            std::fprintf(stderr, "no X server: startup_ratio not taken\n");
            return 1;
        }
        setenv("KELVORA_STARTUP_BENCH_XVFB", "1", 1);
        // A server number of its own: the busy :99 that others start first
        // may come and go during the run.
        std::string server = std::to_string(100 + getpid() % 800);
        std::vector<char*> args{
            const_cast<char*>("xvfb-run"), const_cast<char*>("-a"),
            const_cast<char*>("-n"),       server.data(),
            const_cast<char*>("-s"),       const_cast<char*>("-screen 0 1280x1024x24")};
        for (int i = 0; i < argc; ++i)
            args.push_back(argv[i]);
        args.push_back(nullptr);
        execvp("xvfb-run", args.data());
        std::fprintf(stderr, "xvfb-run is missing: startup_ratio not taken\n");
        return 1;
    }

    QCoreApplication core(argc, argv);
    if (!bench::initialize(&argc, argv))
        return 1;
    g_self = QCoreApplication::applicationFilePath();
    QTemporaryDir home;
    g_home = &home;
    if (!QDir(home.path()).mkpath(QStringLiteral("records"))) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    // The first start ever makes the data files and settings; every round
    // after it is an ordinary start, and the libraries are in the cache.
    if (timedStart("frame") < 0 || timedStart("empty") < 0)
        return 1;

    bench::Alternated starts;
    bench::registerAlternating("BM_Startup_Alternating", Rounds,
                               {{"kelvora", [] { return timedStart("frame"); }},
                                {"empty_window", [] { return timedStart("empty"); }}},
                               &starts);

    bench::FigureReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (!starts.complete())
        return 1;
    bench::printFigure("startup_ratio", starts.ratio(0, 1), 2);
    return 0;
}
