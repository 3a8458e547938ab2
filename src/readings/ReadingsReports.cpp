/*
 * Builds the two readings logs, blood pressure and glucose, and starts their runs. Each layout has
 * a page header with the title, the person and a box of column titles, then a ruled grid row per
 * reading. Its page footer holds averages, minimums and maximums, a count, the disclaimer and the
 * stamp line. All figures are totals the layout keeps as the run prints records, and the fields
 * are read from the context's record buffer for the table. bpaverages and glucreport join a
 * layout, an optional chart page and the options from logOptions, then hand them to
 * ReportRun::start.
 */
#include "readings/ReadingsReports.h"

#include "readings/ReadingPages.h"
#include "readings/ReadingSettings.h"
#include "readings/ReadingsLog.h"

#include "storage/Fields.h"
#include "storage/Record.h"
#include "ui/AppState.h"
#include "ui/Procedure.h"
#include "ui/WindowContext.h"
#include "ui/report/PrintPreview.h"
#include "ui/report/ProgressWindow.h"
#include "ui/report/ReportRun.h"

namespace kelvora::readings {
namespace {

using namespace ui::report;
using storage::TableId;

const ReportFont LabelFont = ReportFont::boldFont(10);

// A figure of the footer or the grid, right-aligned in the room of its picture.
Control& figure(Control& c) {
    // Returns the same control so that a call can wrap the control that a band's field, value or
    // total call just returned.
    return c.setAlignment(Qt::AlignRight);
}

// What both logs' page footers end with: the count of readings, the
// disclaimer in its box, and the stamp line.
void endFooter(Band& footer, ReportLayout& layout, const QRect& disclaimer) {
    footer.text(at(948, 906), QStringLiteral("Number of Readings:")).setFont(LabelFont);
    // The count total needs no value: it counts the records printed so far, so on each page it
    // shows the readings up to that page.
    figure(footer.total(at(2490, 927), layout.addTotal(TotalKind::Count), Picture::number(4)));
    addDisclaimer(footer, disclaimer);
    addStampLine(footer);
}

// The first page with the chart and the figures, when the household wants
// it, over every reading of the current person the log prints.
void addChartPage(ui::WindowContext& context, ReportLayout& layout, TableId table) {
    const ReadingSettings settings = readingSettings();
    // Skipped when the household turned the chart off or the table cannot be opened. In either
    // case the log still runs without a first page.
    if (!settings.includeChart || !context.relation(table).open())
        return;
    const ui::AppState* state = ui::AppState::instance();
    // The person the chart page reads is taken once, here, unlike the page title, which reads the
    // current person afresh on every page.
    const QString person = state ? state->personName() : QString();
    const bool bloodPressure = table == TableId::Bloodpre;
    const ReadingsSection section =
        bloodPressure ? bloodPressureSection(context.table(table), person, {}, settings)
                      : glucoseSection(context.table(table), person, {}, settings);
    // Closed as soon as the section is built, pairing the open above. The report run opens the
    // table again through its own options.
    context.relation(table).close();
    if (section.rows.isEmpty())
        return; // nothing dated to chart
    // This call goes to the overload that takes a layout, a title and a section, not to this
    // function.
    addChartPage(layout,
                 bloodPressure ? QStringLiteral("Blood Pressure Chart and Statistics For: ")
                               : QStringLiteral("Blood Glucose Chart and Statistics For: "),
                 section);
}

} // namespace

std::unique_ptr<ReportLayout> bloodpreLayout(const storage::Record& reading) {
    namespace BLO = storage::BLO;
    auto layout = std::make_unique<ReportLayout>(QStringLiteral("Bloodpre Report"));
    layout->setFont(ReportFont::regular(8));
    // The detail area starts at 850, below the header's column box, which ends at 333 + 250 = 583
    // inside a header placed at 250.
    layout->setDetailArea({250, 850, 8000, 9646});

    Band& header = layout->pageHeader({250, 250, 8000, 604});
    addTitle(header, QStringLiteral("Blood Pressure Report For: "));
    addColumnBox(header, {10, 333, 8021, 250}, {1600, 2427, 3198, 3885, 4583},
                 {{50, "Date"},
                  {1646, "Time"},
                  {2531, "Systolic"},
                  {3281, "Diastolic"},
                  {3969, "Pulse"},
                  {4698, "Comment"}});

    Band& detail = layout->detail({7990, 250});
    // The vertical rules of each row, with the grid's left and right edges at 0 and 8000. The
    // bottom rule of one row and the next row's rules join into the grid.
    for (int x : {0, 1600, 2417, 3188, 3875, 4573, 8000})
        detail.line({x, 0}, {x, 250});
    detail.line({0, 250}, {8000, 250});
    detail.field(at(52, 52), reading, BLO::DATE, Picture::longDate());
    detail.field(at(1667, 52), reading, BLO::TIME, Picture::shortTime());
    const Picture twoPlaces = Picture::number(6, 2);
    figure(detail.field(at(2458, 52), reading, BLO::SYSTOLIC, twoPlaces));
    figure(detail.field(at(3302, 52), reading, BLO::DIASTOLIC, twoPlaces));
    figure(detail.field(at(3969, 52), reading, BLO::PULSE, twoPlaces));
    detail.field(at(4698, 52), reading, BLO::COMMENT);

    Band& footer = layout->pageFooter({250, 8500, 8000, 1781});
    const ReportFont bold = ReportFont::boldFont(8);
    footer.text(at(2510, 52), QStringLiteral("Systolic")).setFont(bold);
    footer.text(at(3281, 52), QStringLiteral("Diastolic")).setFont(bold);
    footer.text(at(3948, 52), QStringLiteral("Pulse")).setFont(bold);
    footer.line({2531, 229}, {2531 + 2427, 229});
    struct Row {
        const char* label;
        int labelY;
        int figureY;
        TotalKind kind;
    };
    // Each row label gets one total per column: three rows times systolic, diastolic and pulse
    // make nine totals, each over the same field values as the detail row.
    for (const Row& row : {Row{"Averages:", 292, 323, TotalKind::Average},
                           Row{"Minimums:", 490, 521, TotalKind::Minimum},
                           Row{"Maximums:", 688, 719, TotalKind::Maximum}}) {
        footer.text(at(1677, row.labelY), QString::fromLatin1(row.label)).setFont(LabelFont);
        const std::pair<int, storage::Field> columns[] = {
            {2490, BLO::SYSTOLIC}, {3281, BLO::DIASTOLIC}, {3948, BLO::PULSE}};
        for (const auto& [x, field] : columns) {
            // fieldValue ties the total to the buffer's field, so each printed record adds its
            // current value to that total.
            const TotalId total = layout->addTotal(row.kind, fieldValue(reading, field));
            figure(footer.total(at(x, row.figureY), total, twoPlaces));
        }
    }
    // The disclaimer box sits to the right of the figures, from x 5198, 2281 wide.
    endFooter(footer, *layout, {5198, 167, 2281, 1010});
    return layout;
}

ReportRunOptions bloodpreOptions() {
    namespace BLO = storage::BLO;
    return logOptions(QStringLiteral("bpaverages"), QStringLiteral("Report Bloodpre"), BLO::ByDate,
                      BLO::DATE, BLO::PERSONNAME, BLO::byperson);
}

std::unique_ptr<ReportLayout> glucoseLayout(const storage::Record& reading) {
    namespace GLU = storage::GLU;
    auto layout = std::make_unique<ReportLayout>(QStringLiteral("Glucose Report"));
    layout->setFont(ReportFont::regular(8));
    // The header's box reaches down to 875: the grid hangs from it rather
    // than starting 25 above its bottom line.
    layout->setDetailArea({250, 875, 8000, 9621});

    Band& header = layout->pageHeader({250, 250, 8000, 604});
    addTitle(header, QStringLiteral("Blood Glucose Report For:"));
    // The box ends on the grid's right rule: drawn 8323 wide, it ran off
    // the right edge of the paper.
    // In mmol/L when the household reads glucose so; the log is as ever in mg/dL.
    const bool mmol = readingSettings().unit == GlucoseUnit::MmolPerL;
    addColumnBox(header, {10, 354, 7990, 271}, {1600, 2427, 3635},
                 {{50, "Date"},
                  {1646, "Time"},
                  {2469, mmol ? "Reading mmol/L" : "Reading mg/DL"},
                  {3698, "Comment"}});
    // The lambda keeps a pointer to the buffer, not a copy of the value, so every record is
    // converted as it prints. The buffer must therefore outlive the layout. The same value feeds
    // the grid and all three totals, so the footer's figures are in the unit the column title
    // names.
    const Value value = mmol ? Value([r = &reading] {
        return QVariant(r->number(GLU::READING) / mgPerDlInMmolPerL);
    })
                             : fieldValue(reading, GLU::READING);
    // One decimal place for mmol/L, whose values are small; whole numbers for mg/dL.
    const Picture shown = mmol ? Picture::number(4, 1) : Picture::number(3);

    Band& detail = layout->detail({8125, 250});
    for (int x : {0, 1600, 2417, 3615, 8000})
        detail.line({x, 0}, {x, 250});
    detail.line({0, 250}, {8000, 250});
    detail.field(at(73, 42), reading, GLU::DATE, Picture::longDate());
    detail.field(at(1688, 42), reading, GLU::TIME, Picture::shortTime());
    // Centred in a 542-wide rectangle, unlike the blood-pressure figures, which are right-aligned
    // at a point.
    detail.value({2552, 42, 542, 0}, value, shown).setAlignment(Qt::AlignHCenter);
    detail.field(at(3708, 42), reading, GLU::COMMENT);

    Band& footer = layout->pageFooter({250, 8500, 8000, 1781});
    footer
        .text(at(2667, 31),
              mmol ? QStringLiteral("Readings mmol/L") : QStringLiteral("Readings mg/DL"))
        .setFont(ReportFont::boldFont(8));
    footer.line({2531, 229}, {2531 + 2427, 229});
    struct Row {
        const char* label;
        int y;
        TotalKind kind;
    };
    for (const Row& row :
         {Row{"Averages:", 292, TotalKind::Average}, Row{"Minimums:", 490, TotalKind::Minimum},
          Row{"Maximums:", 688, TotalKind::Maximum}}) {
        footer.text(at(1677, row.y), QString::fromLatin1(row.label)).setFont(LabelFont);
        // One total per row over the same value as the grid, with the same picture as the grid.
        figure(footer.total(at(2844, row.y), layout->addTotal(row.kind, value), shown));
    }
    endFooter(footer, *layout, {5490, 240, 1927, 1010});
    return layout;
}

ReportRunOptions glucoseOptions() {
    namespace GLU = storage::GLU;
    return logOptions(QStringLiteral("glucreport"), QStringLiteral("Report Glucose"), GLU::ByDate,
                      GLU::DATE, GLU::PERSONNAME, GLU::byperson);
}

QWidget* bpaverages(ui::WindowContext& context) {
    // The layout binds to the context's Bloodpre buffer, so it must be built on the same context
    // the run then reads through.
    auto layout = bloodpreLayout(context.buffer(TableId::Bloodpre));
    addChartPage(context, *layout, TableId::Bloodpre);
    // Returns whatever ReportRun::start returns for the run's progress window.
    return ReportRun::start(context, std::move(layout), bloodpreOptions());
}

QWidget* glucreport(ui::WindowContext& context) {
    auto layout = glucoseLayout(context.buffer(TableId::Glucose));
    addChartPage(context, *layout, TableId::Glucose);
    return ReportRun::start(context, std::move(layout), glucoseOptions());
}

void startBpaverages() {
    // The procedure runs on a fresh context, so its buffer and relation state are apart from the
    // form's.
    ui::startOnNewContext([](ui::WindowContext& context) { return bpaverages(context); });
}

void startGlucreport() {
    ui::startOnNewContext([](ui::WindowContext& context) { return glucreport(context); });
}

} // namespace kelvora::readings
