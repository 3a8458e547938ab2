// List window benchmarks, over the doctors list.
//
// list_open_ratio: the time to open the doctors list and paint its first
// rows over a million doctors, divided by the same over a hundred; the two
// opens alternate, the figure is the median of the ratios. A list reads only
// the rows it shows, so the ratio should stay near 1.
//
// first_open_ratio: the first open of the million-doctor file in this
// process (a new context opening the doctors table; the file was closed
// cleanly by everyone before) against the same for the hundred-doctor file.
// Only a file left open by a process that died gets the whole check.
//
// locator_ms: milliseconds for one locator jump (a typed letter) in the
// million-doctor list until the list has repainted to show the new row, each
// jump to another letter so that the window moves.
//
// Runs on the offscreen platform unless told otherwise. The data files are
// generated once into a cache folder and reused while complete.
// KELVORA_BENCH_ROWS makes the large list smaller for quick trials;
// KELVORA_BENCH_DATA moves the cache folder.

#include "BenchSupport.h"
#include "StderrPresenter.h"

#include "reference/Reference.h"
#include "storage/Codec.h"
#include "storage/Collation.h"
#include "storage/Fields.h"
#include "storage/TableSet.h"
#include "ui/AppState.h"
#include "ui/MessagePresenter.h"
#include "ui/Procedure.h"
#include "ui/WindowContext.h"
#include "ui/list/BrowseList.h"
#include "ui/list/BrowseModel.h"
#include "ui/list/ListWindow.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEvent>
#include <QTableView>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <string_view>

namespace {

using namespace kelvora;
using storage::TableId;

// Bump when the generated rows change, so that old caches are made again.
constexpr int GeneratorVersion = 1;
constexpr int SmallRows = 100;

// ---- the doctors ------------------------------------------------------------

// Surnames start with every letter, so that every locator letter finds some.
constexpr std::array<std::string_view, 30> kSurnameStarts{
    "Ash", "Bren", "Cor", "Dal",  "Ell",  "Fitz", "Gold", "Hart", "Ives", "Jans",
    "Kir", "Lind", "Mor", "Nash", "Okon", "Pal",  "Quer", "Ram",  "Sch",  "Tan",
    "Urb", "Vogt", "Wes", "Xu",   "Yam",  "Zim",  "Mac",  "O'Do", "St",   "Des"};
constexpr std::array<std::string_view, 16> kSurnameEnds{
    "berg", "by",  "cott", "dale", "er",  "field", "hurst", "ley",
    "mann", "ney", "ova",  "rick", "son", "ton",   "well",  "ez"};
constexpr std::array<std::string_view, 24> kGivenNames{
    "Amara",  "Bruno", "Chloe", "Dev",    "Emil",  "Farah", "Gwen",  "Hiro",
    "Irene",  "Jonas", "Kemal", "Lena",   "Marco", "Nina",  "Oscar", "Priya",
    "Rafael", "Sofia", "Tariq", "Ursula", "Vera",  "Wim",   "Yara",  "Zora"};
constexpr std::array<std::string_view, 8> kSpecialties{
    "Cardiology", "Dentistry", "Dermatology", "Family Practice",
    "Neurology",  "Optometry", "Orthopedics", "Pediatrics"};

QString doctorName(std::mt19937_64& rng) {
    return bench::randomName(rng, kSurnameStarts, kSurnameEnds, kGivenNames);
}

constexpr quint64 NameSeed = 1776;

bool generateDoctors(const QString& dir, int rows) {
    std::mt19937_64 names(NameSeed);
    std::mt19937_64 rng(1777);
    return bench::fillTable(dir, TableId::Doctors, rows, [&](storage::Record& rec) {
        rec.setText(storage::DOC::DOCTORSNAME, doctorName(names));
        rec.setText(storage::DOC::PHONENUMBER,
                    QStringLiteral("(555) 555-") + QString::number(rng() % 9000 + 1000));
        rec.setText(storage::DOC::SPECIALTY, bench::latin1(bench::pick(kSpecialties, rng)));
    });
}

QString dataset(int rows) {
    // A doctor is 84 bytes; with the row overhead, its key and one batch in
    // the write-ahead log, 300 bytes a row is generous.
    return bench::cachedDataSet({.name = "doctors",
                                 .rows = rows,
                                 .generatorVersion = GeneratorVersion,
                                 .bytesPerRow = 300,
                                 .keyPercent = 0,
                                 .rowsNoun = "doctors",
                                 .generate = generateDoctors});
}

// The letters the locator benchmark types, in turn; no two in a row are the
// same, so every jump moves the window.
const std::array<QString, 10> kLetters{
    QStringLiteral("s"), QStringLiteral("c"), QStringLiteral("m"), QStringLiteral("b"),
    QStringLiteral("t"), QStringLiteral("w"), QStringLiteral("h"), QStringLiteral("p"),
    QStringLiteral("r"), QStringLiteral("g")};

// What the lists must show, worked out from the names as generated: the
// first name in key order, and the first at or after each locator letter.
// Key order is the collated key of the name, duplicates by position; equal
// keys are equal names here, so the text is enough.
struct Expected {
    QString first;
    std::map<QString, QString> atLetter;
};

Expected expectedRows(int rows) {
    std::mt19937_64 names(NameSeed);
    QByteArray firstKey;
    Expected e;
    std::map<QString, QByteArray> letterKeys;
    for (int i = 0; i < rows; ++i) {
        const QString name = doctorName(names);
        const QByteArray key = storage::collation::keyOf(name);
        if (i == 0 || key < firstKey) {
            firstKey = key;
            e.first = name;
        }
        for (const QString& letter : kLetters) {
            const QByteArray at = storage::collation::keyOf(letter);
            if (key < at)
                continue;
            const auto it = letterKeys.find(letter);
            if (it == letterKeys.end() || key < it->second) {
                letterKeys[letter] = key;
                e.atLetter[letter] = name;
            }
        }
    }
    return e;
}

// ---- the windows ------------------------------------------------------------

// Notes when the list's rows have been painted.
class PaintWatch final : public QObject {
public:
    bool painted = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            painted = true;
        return QObject::eventFilter(watched, event);
    }
};

bool waitForPaint(const PaintWatch& watch) {
    const QDeadlineTimer deadline(10000);
    while (!watch.painted && !deadline.hasExpired())
        QCoreApplication::processEvents();
    return watch.painted;
}

QString highlightedName(ui::ListWindow* window) {
    ui::BrowseList* list = window->list();
    const int row = list->currentRow();
    return list->model()->data(list->model()->index(row, 0), Qt::DisplayRole).toString().trimmed();
}

void settle() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

ui::AppState* g_state = nullptr;

struct OpenList {
    std::unique_ptr<ui::WindowContext> context;
    ui::ListWindow* window = nullptr;
    PaintWatch watch;

    ~OpenList() { close(); }

    // Opens the doctors list as the menu does, shows it and waits until its
    // rows have been painted.
    bool open(const QString& dir) {
        context = std::make_unique<ui::WindowContext>(g_state->errors(),
                                                      storage::StorageConfig{dir, 10000});
        window = qobject_cast<ui::ListWindow*>(reference::BrowseDoctors(*context));
        if (!window)
            return false;
        watch.painted = false;
        window->list()->view()->viewport()->installEventFilter(&watch);
        ui::WindowHost::show(window);
        return waitForPaint(watch) && window->list()->model()->rowCount() > 0;
    }

    void close() {
        if (!window && !context)
            return;
        delete window;
        window = nullptr;
        context.reset();
        settle();
    }
};

// One timed open of the list over the doctors in `dir`; closing it is not
// timed. Negative when it did not open and paint, or opened on the wrong row.
double timedOpen(const QString& dir, const QString& first) {
    OpenList list;
    const auto start = std::chrono::steady_clock::now();
    const bool opened = list.open(dir);
    const double t = bench::secondsSince(start);
    if (!opened || highlightedName(list.window) != first) {
        std::fprintf(stderr, "the doctors list in %s did not open on \"%s\"\n", qPrintable(dir),
                     qPrintable(first));
        return -1;
    }
    return t;
}

OpenList* g_large = nullptr;
QString g_largeDir;

// The locator benchmarks open the large list when they first need it: the
// first-open benchmark wants no list holding the file.
bool largeListOpen() {
    return g_large->window || g_large->open(g_largeDir);
}

// One first open of the doctors table in `dir` in this process: no context
// of this process holds the file at that moment.
double timedFirstOpen(const QString& dir) {
    const auto start = std::chrono::steady_clock::now();
    ui::WindowContext context(g_state->errors(), storage::StorageConfig{dir, 10000});
    if (!context.table(TableId::Doctors).open())
        return -1;
    return bench::secondsSince(start);
}

void BM_Locate(benchmark::State& state) {
    if (!largeListOpen()) {
        state.SkipWithError("the doctors list did not open");
        return;
    }
    ui::BrowseList* list = g_large->window->list();
    std::size_t i = 0;
    for (auto _ : state)
        list->locate(kLetters[i++ % kLetters.size()]);
}

// The jump and its repaint, as the user sees it.
void BM_LocateAndPaint(benchmark::State& state) {
    if (!largeListOpen()) {
        state.SkipWithError("the doctors list did not open");
        return;
    }
    ui::BrowseList* list = g_large->window->list();
    std::size_t i = 0;
    for (auto _ : state) {
        g_large->watch.painted = false;
        list->locate(kLetters[i++ % kLetters.size()]);
        if (!waitForPaint(g_large->watch)) {
            state.SkipWithError("the list did not repaint");
            break;
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    bench::useOffscreenPlatform();
    if (!bench::initialize(&argc, argv))
        return 1;
    QApplication app(argc, argv);

    const int rows = bench::benchRows();
    const QString smallDir = dataset(std::min(SmallRows, rows));
    const QString largeDir = dataset(rows);
    if (smallDir.isEmpty() || largeDir.isEmpty())
        return 1;
    const Expected small = expectedRows(std::min(SmallRows, rows));
    const Expected large = expectedRows(rows);

    // Lists keep their column layouts in the working directory; a fresh one
    // keeps the user's layouts out of the figures and the figures' out of them.
    QTemporaryDir work;
    if (!work.isValid() || !QDir::setCurrent(work.path()))
        return 1;

    ui::AppState state;
    auto presenter = std::make_shared<bench::StderrPresenter>();
    state.errors().setPresenter(presenter);
    g_state = &state;

    // A file's first open in a process (a whole check when the cached file
    // was last left by a process that died) belongs to starting the program,
    // not to opening a list.
    for (const QString& dir : {smallDir, largeDir}) {
        const auto start = std::chrono::steady_clock::now();
        ui::WindowContext context(state.errors(), storage::StorageConfig{dir, 10000});
        if (!context.table(TableId::Doctors).open())
            return 1;
        std::fprintf(stderr, "first open of %s in %.2f s\n", qPrintable(dir),
                     bench::secondsSince(start));
    }

    // One open of each before timing, so that neither pays for what Qt
    // sets up on the first window of the process.
    if (OpenList smallList;
        !smallList.open(smallDir) || highlightedName(smallList.window) != small.first) {
        std::fprintf(stderr, "the list of %d doctors did not open on \"%s\"\n",
                     std::min(SmallRows, rows), qPrintable(small.first));
        return 1;
    }
    OpenList largeList;
    if (!largeList.open(largeDir) || highlightedName(largeList.window) != large.first) {
        std::fprintf(stderr, "the list of %d doctors did not open on \"%s\"\n", rows,
                     qPrintable(large.first));
        return 1;
    }
    for (const QString& letter : kLetters) {
        largeList.window->list()->locate(letter);
        const QString found = highlightedName(largeList.window);
        const auto expected = large.atLetter.find(letter);
        if (expected == large.atLetter.end() || found != expected->second) {
            std::fprintf(stderr, "typing \"%s\" found \"%s\", expected \"%s\"\n",
                         qPrintable(letter), qPrintable(found),
                         expected == large.atLetter.end() ? "none" : qPrintable(expected->second));
            return 1;
        }
    }
    g_large = &largeList;
    g_largeDir = largeDir;
    largeList.close();

    // Pieces: 0 the large file, 1 the small one.
    bench::Alternated firstOpens;
    bench::registerAlternating(
        "BM_FirstOpen_Alternating", 30,
        {{"first_open_" + std::to_string(rows), [&] { return timedFirstOpen(largeDir); }},
         {"first_open_" + std::to_string(std::min(SmallRows, rows)),
          [&] { return timedFirstOpen(smallDir); }}},
        &firstOpens, benchmark::kMicrosecond);
    // Pieces: 0 the large list, 1 the small one.
    bench::Alternated opens;
    bench::registerAlternating(
        "BM_OpenDoctors_Alternating", 30,
        {{"open_" + std::to_string(rows), [&] { return timedOpen(largeDir, large.first); }},
         {"open_" + std::to_string(std::min(SmallRows, rows)),
          [&] { return timedOpen(smallDir, small.first); }}},
        &opens);
    benchmark::RegisterBenchmark("BM_Locate", BM_Locate)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Repetitions(3);
    benchmark::RegisterBenchmark("BM_LocateAndPaint", BM_LocateAndPaint)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Repetitions(3);

    bench::FigureReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    largeList.close();

    if (presenter->count)
        return 1;
    const double locate = reporter.median("BM_LocateAndPaint");
    if (firstOpens.complete())
        bench::printFigure("first_open_ratio", firstOpens.ratio(0, 1), 2);
    if (opens.complete())
        bench::printFigure("list_open_ratio", opens.ratio(0, 1), 2);
    if (locate > 0)
        bench::printFigure("locator_ms", locate, 3);
    return opens.failed || firstOpens.failed ? 1 : 0;
}
