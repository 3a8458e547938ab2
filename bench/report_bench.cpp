// Report benchmarks.
//
// report_per_record_ratio: a report run (walk in key order with a filter,
// one detail band per record that passes, running totals, the preview at the
// end) over 100,000 blood-pressure readings against the same over 10,000,
// as time per record read; the median of the ratios of runs taken in
// alternation. 1.0 means the run costs the same per record however long the
// table; nothing in it may grow with the pages made so far.
//
// max_tick_ms: the longest timer tick of the 100,000-record runs, in
// milliseconds of work (the timer's idle time between ticks not counted).
//
// pdf_ratio: writing a 500-page report from its display list as a PDF,
// against drawing the same items, already unpacked, onto a QPdfWriter with
// plain QPainter calls; alternating, median of the ratios.
//
// preview_bytes_per_record: the growth of the process's peak resident memory
// over a run that prints all of 100,000 readings into a log and opens its
// preview on the first and then the last page, divided by the readings.
// Measured first, before anything else has grown the heap.

#include "BenchSupport.h"

#include "ui/AppState.h"
#include "ui/WindowContext.h"
#include "ui/report/PagePainter.h"
#include "ui/report/PageView.h"
#include "ui/report/PrintPreview.h"
#include "ui/report/ProgressWindow.h"
#include "ui/report/ReportOutput.h"
#include "ui/report/ReportRun.h"
#include "ui/report/ReportWriter.h"

#include "storage/Codec.h"
#include "storage/Fields.h"
#include "storage/TableSet.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QHash>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <malloc.h>
#include <memory>
#include <random>
#include <string>

namespace {

using namespace kelvora;
using namespace kelvora::ui::report;
using storage::TableId;
namespace BLO = storage::BLO;

constexpr int SmallRun = 10000;
constexpr int LargeRun = 100000;
constexpr int PdfPages = 500;

const QString Person = QStringLiteral("Ada Lovelace");

// Readings of two people in turn, so that the filter keeps half of them;
// all in one transaction.
bool generateReadings(const QString& dir, int rows) {
    std::mt19937_64 rng(1801);
    const int firstDay = storage::dateNumber(QDate(2000, 1, 1));
    int i = 0;
    const auto fill = [&](storage::Record& rec) {
        rec.setDate(BLO::DATE, firstDay + int(rng() % 9000));
        rec.setTime(BLO::TIME, int(rng() % 1440) * 6000 + 1);
        rec.setNumber(BLO::SYSTOLIC, 90 + double(rng() % 90));
        rec.setNumber(BLO::DIASTOLIC, 50 + double(rng() % 60));
        rec.setNumber(BLO::PULSE, 50 + double(rng() % 70));
        rec.setText(BLO::COMMENT, QStringLiteral("after breakfast"));
        rec.setText(BLO::PERSONNAME, i++ % 2 ? QStringLiteral("Charles Babbage") : Person);
    };
    return bench::fillTable(dir, TableId::Bloodpre, rows, fill, rows);
}

// A log shaped like the blood-pressure report: a grid of readings and a
// footer of running figures.
std::unique_ptr<ReportLayout> logLayout(const storage::Record& rec) {
    auto layout = std::make_unique<ReportLayout>(QStringLiteral("Bloodpre Report"));
    layout->setFont(ReportFont::regular(8));
    layout->setDetailArea({250, 850, 8000, 9646});
    Band& header = layout->pageHeader({250, 250, 8000, 604});
    header.text(at(1531, 10), QStringLiteral("Blood Pressure Report For: "))
        .setFont(ReportFont::boldFont(10));
    header.value(at(3729, 10), [] { return QVariant(Person); }).setFont(ReportFont::boldFont(10));
    header.box({10, 333, 8021, 250});
    Band& detail = layout->detail({7990, 250});
    for (int x : {0, 1600, 2417, 3188, 3875, 4573, 8000})
        detail.line({x, 0}, {x, 250});
    detail.line({0, 250}, {8000, 250});
    detail.field(at(52, 52), rec, BLO::DATE, Picture::longDate());
    detail.field(at(1667, 52), rec, BLO::TIME, Picture::shortTime());
    detail.field({2458, 52, 500, 0}, rec, BLO::SYSTOLIC, Picture::number(6, 2))
        .setAlignment(Qt::AlignRight);
    detail.field({3302, 52, 500, 0}, rec, BLO::DIASTOLIC, Picture::number(6, 2))
        .setAlignment(Qt::AlignRight);
    detail.field({3969, 52, 500, 0}, rec, BLO::PULSE, Picture::number(6, 2))
        .setAlignment(Qt::AlignRight);
    detail.field(at(4698, 52), rec, BLO::COMMENT);
    Band& footer = layout->pageFooter({250, 8500, 8000, 1781});
    int y = 323;
    for (TotalKind kind : {TotalKind::Average, TotalKind::Minimum, TotalKind::Maximum}) {
        int x = 2490;
        for (storage::Field f : {BLO::SYSTOLIC, BLO::DIASTOLIC, BLO::PULSE}) {
            footer.total(at(x, y), layout->addTotal(kind, fieldValue(rec, f)),
                         Picture::number(6, 2));
            x += 750;
        }
        y += 198;
    }
    footer.total(at(2490, 927), layout->addTotal(TotalKind::Count), Picture::number(4));
    footer.text(at(6917, 1552), QStringLiteral("Page "));
    footer.pageNumber(at(7200, 1552));
    return layout;
}

struct RunFigures {
    double seconds = 0; // ticks only
    double maxTick = 0;
    qint64 printed = 0;
};

// Runs the log over the readings in `dir`, for Person's readings only or
// for all of them, ticking by hand; `atEnd` sees the run before its preview
// closes.
RunFigures runReport(const QString& dir, bool everyone = false,
                     const std::function<void(ReportRun&)>& atEnd = {},
                     const std::function<void()>& afterTick = {}) {
    ui::AppState* state = ui::AppState::instance();
    ui::WindowContext context(state->errors(), storage::StorageConfig{dir});
    ReportRunOptions options;
    options.procedure = QStringLiteral("bpaverages");
    options.caption = QStringLiteral("Report Bloodpre");
    options.key = BLO::ByDate;
    options.progressField = BLO::DATE;
    if (!everyone) {
        options.filter = [](const storage::Record& r, const BoundVariables& v) {
            return samePaddedText(r.text(BLO::PERSONNAME), v.text(QStringLiteral("personname")));
        };
    }
    RunFigures figures;
    QPointer<ProgressWindow> window =
        ReportRun::start(context, logLayout(context.buffer(TableId::Bloodpre)), std::move(options));
    if (!window)
        return figures;
    ReportRun* run = ReportRun::of(window);
    for (bool more = true; more;) {
        const auto start = std::chrono::steady_clock::now();
        more = run->tick();
        const double t =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        figures.seconds += t;
        figures.maxTick = std::max(figures.maxTick, t);
        if (afterTick)
            afterTick();
    }
    figures.printed = run->recordsPrinted();
    if (atEnd)
        atEnd(*run);
    if (run->preview())
        run->preview()->close();
    while (window)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return figures;
}

QString g_small;
QString g_large;
double g_maxTickLarge = 0;
DisplayList g_pages;
std::vector<std::vector<Item>> g_unpacked; // g_pages' items, for the direct baseline

// One timed run; a negative time when it printed the wrong number of readings.
double timedRun(int rows) {
    const bool large = rows == LargeRun;
    const RunFigures f = runReport(large ? g_large : g_small);
    if (f.printed != rows / 2) {
        std::fprintf(stderr, "the run over %d readings printed %lld of them\n", rows, f.printed);
        return -1;
    }
    if (large)
        g_maxTickLarge = std::max(g_maxTickLarge, f.maxTick);
    return f.seconds;
}

double timedPdfFromList() {
    QTemporaryDir dir;
    const QList<int> pages = allPages(g_pages);
    const auto start = std::chrono::steady_clock::now();
    const bool written = writePdf(g_pages, pages, dir.filePath(QStringLiteral("list.pdf")));
    const double t = bench::secondsSince(start);
    return written ? t : -1;
}

// The same items with plain QPainter calls: what drawing them costs at all.
// It leaves out reading the pages back from the display list, choosing the
// pages to write, fitting them to the paper and writing the file beside its
// target first.
double timedPdfDirect() {
    QTemporaryDir dir;
    const auto start = std::chrono::steady_clock::now();
    {
        QPdfWriter writer(dir.filePath(QStringLiteral("direct.pdf")));
        writer.setPageSize(QPageSize(QPageSize::Letter));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter p(&writer);
        const double scale = writer.logicalDpiX() / 1000.0;
        const double dpi = writer.logicalDpiY();
        QHash<int, QFont> fonts;
        p.setPen(QPen(Qt::black, 8));
        for (std::size_t i = 0; i < g_unpacked.size(); ++i) {
            if (i > 0)
                writer.newPage();
            p.save();
            p.scale(scale, scale);
            for (const Item& item : g_unpacked[i]) {
                if (const auto* t = std::get_if<TextItem>(&item)) {
                    const int key = int(t->font.points * 10) * 2 + (t->font.bold ? 1 : 0);
                    auto font = fonts.find(key);
                    if (font == fonts.end())
                        font = fonts.insert(key, t->font.toQFont(dpi));
                    p.setFont(*font);
                    p.drawText(QRectF(t->rect),
                               int(t->alignment) | Qt::AlignTop | Qt::TextSingleLine |
                                   Qt::TextDontClip,
                               t->text);
                } else if (const auto* l = std::get_if<LineItem>(&item)) {
                    p.drawLine(l->from, l->to);
                } else if (const auto* b = std::get_if<BoxItem>(&item)) {
                    p.drawRect(QRectF(b->rect));
                }
            }
            p.restore();
        }
    }
    return bench::secondsSince(start);
}

// ---- resident memory ----------------------------------------------------------

// A line of /proc/self/status in bytes ("VmRSS", "VmHWM"), or -1.
qint64 statusBytes(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field + ':', 0) == 0)
            return std::stoll(line.substr(field.size() + 1)) * 1024;
    }
    return -1;
}

// Starts the peak resident size afresh from the current one (Linux 4.0 on).
bool resetResidentPeak() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return clear.good();
}

// Growth of the private resident memory (RssAnon) over a log of all the
// large table's readings, its preview shown on the first and last page, per
// reading printed; sampled after every timer tick and every page shown.
// Pages of the data file mapped for reading are the system's file cache,
// shared and dropped at will, not memory the report holds: they count in
// the whole resident peak (VmHWM), which the log shows beside it.
double previewBytesPerRecord() {
    // Memory freed while the readings were generated goes back to the
    // system first, or the run would grow into it unseen.
    malloc_trim(0);
    const bool peakReset = resetResidentPeak();
    const qint64 before = statusBytes("VmRSS");
    const qint64 anonBefore = statusBytes("RssAnon");
    qint64 anonPeak = anonBefore;
    const auto sample = [&] { anonPeak = std::max(anonPeak, statusBytes("RssAnon")); };
    qint64 shown = 0;
    const RunFigures f = runReport(
        g_large, true,
        [&](ReportRun& run) {
            PrintPreview* preview = run.preview();
            if (!preview)
                return;
            preview->grab();
            sample();
            preview->view()->setFirstPage(preview->pages().pageCount());
            preview->grab();
            sample();
            shown = preview->pages().pageCount();
        },
        sample);
    const qint64 peak = statusBytes("VmHWM");
    if (f.printed != LargeRun || shown == 0 || anonBefore < 0) {
        std::fprintf(stderr, "the memory run printed %lld readings on %lld pages\n", f.printed,
                     shown);
        return -1;
    }
    std::fprintf(stderr, "memory run: %lld pages, private memory %lld MB before, peak %lld MB\n",
                 shown, anonBefore >> 20, anonPeak >> 20);
    if (peakReset && before >= 0 && peak >= 0)
        std::fprintf(stderr,
                     "memory run: whole resident size %lld MB before, peak %lld MB (%lld bytes a "
                     "reading, mapped data file included)\n",
                     before >> 20, peak >> 20, (peak - before) / LargeRun);
    return double(std::max<qint64>(0, anonPeak - anonBefore)) / double(f.printed);
}

DisplayList makePdfPages() {
    storage::Record rec(TableId::Bloodpre);
    auto layout = logLayout(rec);
    ReportWriter writer(*layout);
    std::mt19937_64 rng(42);
    for (int i = 0; writer.pageCount() < PdfPages || i % 30 != 0; ++i) {
        rec.setDate(BLO::DATE, 73000 + i / 3);
        rec.setTime(BLO::TIME, (i % 1440) * 6000 + 1);
        rec.setNumber(BLO::SYSTOLIC, 90 + double(rng() % 90));
        rec.setNumber(BLO::DIASTOLIC, 50 + double(rng() % 60));
        rec.setNumber(BLO::PULSE, 50 + double(rng() % 70));
        rec.setText(BLO::COMMENT, QStringLiteral("after breakfast"));
        writer.printDetail();
    }
    return writer.close();
}

} // namespace

int main(int argc, char** argv) {
    bench::useOffscreenPlatform();
    QApplication app(argc, argv);
    if (!bench::initialize(&argc, argv))
        return 1;

    ui::AppState state;
    state.setPersonName(Person);
    QTemporaryDir data;
    g_small = data.filePath(QStringLiteral("small"));
    g_large = data.filePath(QStringLiteral("large"));
    if (!QDir().mkpath(g_small) || !QDir().mkpath(g_large) ||
        !generateReadings(g_small, SmallRun) || !generateReadings(g_large, LargeRun)) {
        std::fprintf(stderr, "generating the readings failed\n");
        return 1;
    }
    g_pages = makePdfPages();
    for (int page = 0; page < g_pages.pageCount(); ++page)
        g_unpacked.push_back(g_pages.pages[std::size_t(page)].items);

    const double bytesPerRecord = previewBytesPerRecord();

    // Pieces: 0 the large run, 1 the small one.
    bench::Alternated runs;
    bench::registerAlternating(
        "BM_ReportRun_Alternating", 5,
        {{"run_" + std::to_string(LargeRun), [] { return timedRun(LargeRun); }},
         {"run_" + std::to_string(SmallRun), [] { return timedRun(SmallRun); }}},
        &runs);
    bench::Alternated pdf;
    bench::registerAlternating("BM_Pdf_Alternating", 3,
                               {{"display_list", timedPdfFromList}, {"direct", timedPdfDirect}},
                               &pdf);

    bench::FigureReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    if (runs.complete()) {
        // Per record: the large run reads LargeRun / SmallRun times as many.
        bench::printFigure("report_per_record_ratio",
                           runs.ratio(0, 1) * double(SmallRun) / double(LargeRun), 2);
        bench::printFigure("max_tick_ms", g_maxTickLarge * 1000.0, 0);
    }
    if (pdf.complete())
        bench::printFigure("pdf_ratio", pdf.ratio(0, 1), 2);
    if (bytesPerRecord >= 0)
        bench::printFigure("preview_bytes_per_record", bytesPerRecord, 0);
    return bytesPerRecord < 0 || runs.failed || pdf.failed ? 1 : 0;
}
