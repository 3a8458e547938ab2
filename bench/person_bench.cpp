// The person form over many readings.
//
// person_form_scale_ratio: opening the person form on a person (window
// shown, both readings lists filled) with 1,000,000 blood-pressure and
// 1,000,000 glucose readings stored, 1,000 of each the person's, divided by
// the same with 10 readings of each stored, all the person's. The lists read
// the person's range of the key by person and only the rows they show, so
// the ratio should stay near 1. Opens are taken in turn, large then small,
// in this one process; the figure is the median of the paired ratios.
//
// KELVORA_BENCH_ROWS makes the large tables smaller for quick trials;
// KELVORA_BENCH_DATA moves the cache folder.

#include "BenchSupport.h"
#include "StderrPresenter.h"

#include "people/People.h"
#include "storage/Codec.h"
#include "storage/Fields.h"
#include "storage/TableManager.h"
#include "ui/AppState.h"
#include "ui/MessagePresenter.h"
#include "ui/WindowContext.h"
#include "ui/form/FormWindow.h"
#include "ui/list/ListControl.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

namespace {

using namespace kelvora;
using storage::TableId;
namespace BLO = storage::BLO;
namespace GLU = storage::GLU;
namespace PER = storage::PER;

constexpr int GeneratorVersion = 1;
constexpr int PersonReadings = 1000;
constexpr int SmallReadings = 10;
const QString Person = bench::householdPerson();

QString dataset(int rows) {
    const bool small = rows == SmallReadings;
    return bench::cachedDataSet({.name = small ? "person-small" : "person-readings",
                                 .rows = rows,
                                 .generatorVersion = GeneratorVersion,
                                 .bytesPerRow = 2 * 300,
                                 .keyPercent = 0,
                                 .rowsNoun = "readings of each kind",
                                 .generate = [](const QString& dir, int n) {
                                     return bench::generateHousehold(
                                         dir, n,
                                         n == SmallReadings ? SmallReadings : PersonReadings);
                                 }});
}

// Opens the form on the person in `dir` and waits until it shows both
// lists filled; returns the seconds taken, or a negative number when the
// lists did not show what they should.
double openForm(const QString& dir, int expectedRows) {
    ui::WindowContext context(ui::AppState::instance()->errors(),
                              storage::StorageConfig{dir, 10000});
    storage::TableManager& people = context.table(TableId::PersonsName);
    if (!people.open())
        return -1;
    context.buffer(TableId::PersonsName).setText(PER::PERSONSNAME, Person);
    if (!people.fetch(PER::ByName))
        return -1;
    const auto start = std::chrono::steady_clock::now();
    ui::Response answer = ui::Response::None;
    people::UpdatePersonsName(context, ui::Request::Change, nullptr,
                              [&](ui::Response r) { answer = r; });
    ui::FormWindow* form = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* f = qobject_cast<ui::FormWindow*>(w); f && f->isVisible())
            form = f;
    if (!form)
        return -1;
    // A list fills to the rows its tab shows: both tabs are shown in turn.
    QApplication::processEvents();
    for (int tab : {8, 9}) {
        form->sheet()->setCurrentIndex(tab);
        QApplication::processEvents();
    }
    const double seconds = bench::secondsSince(start);
    bool ok = true;
    for (const char* name : {"bloodPressureList", "glucoseList"}) {
        auto* list = form->findChild<ui::ListControl*>(QString::fromLatin1(name));
        const int rows = list ? list->model()->rowCount() : 0;
        ok = ok && rows >= std::min(expectedRows, 5) && rows <= expectedRows;
    }
    form->cancelButton()->click();
    QApplication::processEvents();
    people.close();
    if (!ok)
        std::fprintf(stderr, "the form did not show the person's readings\n");
    return ok ? seconds : -1;
}

} // namespace

int main(int argc, char** argv) {
    bench::useOffscreenPlatform();
    QApplication app(argc, argv);
    if (!bench::initialize(&argc, argv))
        return 1;
    const QString small = dataset(SmallReadings);
    const QString large = dataset(std::max(bench::benchRows(), PersonReadings));
    if (small.isEmpty() || large.isEmpty())
        return 1;

    // Lists keep their column layouts in the working folder: a fresh one.
    QTemporaryDir work;
    if (!work.isValid() || !QDir::setCurrent(work.path()))
        return 1;
    ui::AppState state;
    auto presenter = std::make_shared<bench::StderrPresenter>();
    state.errors().setPresenter(presenter);

    // A file's first open in a process (checked whole after a crash), and Qt
    // setting up its first window: neither belongs to opening a form.
    if (openForm(large, PersonReadings) < 0 || openForm(small, SmallReadings) < 0) {
        std::fprintf(stderr, "the form did not show the person's readings\n");
        return 1;
    }

    // Pieces: 0 the form over a million readings of each kind, 1 over ten.
    bench::Alternated opens;
    bench::registerAlternating("BM_OpenPersonForm_Alternating", 21,
                               {{"open_large", [&] { return openForm(large, PersonReadings); }},
                                {"open_small", [&] { return openForm(small, SmallReadings); }}},
                               &opens);
    bench::FigureReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (presenter->count || !opens.complete())
        return 1;
    bench::printFigure("person_form_scale_ratio", opens.ratio(0, 1), 2);
    return 0;
}
