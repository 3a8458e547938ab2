/*
 * Builds and runs the one-person "Summary for the Doctor" report. startDoctorSummary takes the
 * current person's name, refuses with a notice when it is blank, and otherwise puts it in a new
 * context's PersonsName buffer. doctorSummary then gathers recent readings plus one-line
 * medication and family-history entries. It hands summaryLayout's layout to ReportRun, which reads
 * that name's person records by the name key. The layout's value lambdas read the person record
 * through a pointer when the report evaluates them, not when the layout is built.
 */
#include "people/DoctorSummary.h"

#include "people/Conditions.h"

#include "medications/Medications.h"

#include "readings/ReadingPages.h"
#include "storage/Codec.h"
#include "storage/Fields.h"
#include "storage/Record.h"
#include "ui/AppState.h"
#include "ui/Now.h"
#include "ui/Procedure.h"
#include "ui/WindowContext.h"
#include "ui/report/PrintPreview.h"
#include "ui/report/ProgressWindow.h"
#include "ui/report/ReportRun.h"
#include "ui/report/ReportWriter.h"
#include "ui/report/TextMetrics.h"

namespace kelvora::people {
namespace {

using namespace ui::report;
using namespace storage;

// The key tying the footer's stamp to the text set in onOpen.
const QString DateStamp = QStringLiteral("dateStamp");
const ReportFont Label = ReportFont::boldFont(9);
const ReportFont Plain = ReportFont::regular(9);

// Report units: labels at x 0, values from 1900, so each value has 5100 of the 7000 width.
constexpr int Width = 7000;
constexpr int ValueX = 1900;
constexpr int ChartHeight = 3000;

// Reads `count` fields at consecutive indexes from `first`. Example: "Peanuts", "", "Shellfish",
// "", "" gives "Peanuts, Shellfish"; all blank gives "", which orNone turns into "none recorded".
QString joined(const Record& p, Field first, int count) {
    QStringList parts;
    for (int i = 0; i < count; ++i) {
        const QString t = p.text(Field{first.tableId, first.index + i}).trimmed();
        if (!t.isEmpty())
            parts << t;
    }
    return parts.join(QStringLiteral(", "));
}

QString orNone(const QString& text) {
    return text.isEmpty() ? QStringLiteral("none recorded") : text;
}

// A bold label and its value, word-wrapped in the rest of the line.
int line(Band& d, int y, const QString& label, Value value) {
    d.text(at(0, y), label).setFont(Label);
    d.area({ValueX, y, Width - ValueX, TextMetrics::lineHeight(Plain)}, std::move(value))
        .setFont(Plain);
    // The next line starts one line height plus 60 further down, whatever the length of the value.
    return y + TextMetrics::lineHeight(Plain) + 60;
}

// A bold label beside a list, one entry a line; a line of text instead when
// the list is empty.
int listOrLine(Band& d, int y, const QString& label, const QStringList& entries,
               const QString& none) {
    // An empty list prints exactly as a line would, with the `none` text as its value.
    if (entries.isEmpty())
        return line(d, y, label, [none] { return QVariant(none); });
    d.text(at(0, y), label).setFont(Label);
    for (const QString& entry : entries) {
        d.area({ValueX, y, Width - ValueX, TextMetrics::lineHeight(Plain)}, [entry] {
             return QVariant(entry);
         }).setFont(Plain);
        // Entries are spaced 20 apart, and 40 more follow the last one.
        y += TextMetrics::lineHeight(Plain) + 20;
    }
    return y + 40;
}

// The parts of a record that are filled in, joined by ", ".
QString filled(const Record& r, std::initializer_list<Field> fields) {
    QStringList parts;
    for (Field f : fields)
        if (const QString t = r.text(f).trimmed(); !t.isEmpty())
            parts << t;
    return parts.join(QStringLiteral(", "));
}

int readingsOrLine(Band& d, int y, const readings::ReadingsSection& section, const QString& none) {
    d.startSection(y);
    // No rows gives one plain line instead of a table and chart; either way 200 is left before the
    // next section.
    if (section.rows.isEmpty()) {
        d.text(at(0, y), none).setFont(Plain);
        return y + TextMetrics::lineHeight(Plain) + 200;
    }
    return readings::addSection(d, y, Width, ChartHeight, section) + 200;
}

} // namespace

std::unique_ptr<ReportLayout> summaryLayout(const Record& person,
                                            const readings::ReadingsSection& bloodPressure,
                                            const readings::ReadingsSection& glucose,
                                            const QStringList& medications,
                                            const QStringList& family) {
    auto layout = std::make_unique<ReportLayout>(QStringLiteral("Summary for the Doctor"));
    layout->setFont(Plain);
    // One person's detail begins on a page of its own.
    layout->setDetailArea({750, 700, Width, 9600});
    layout->setDetailStartsPage(true);
    const Record* p = &person;

    Band& header = layout->pageHeader({750, 300, Width, 350});
    header.text(at(0, 0), QStringLiteral("Summary for the Doctor"))
        .setFont(ReportFont::boldFont(14));
    // The name is right-aligned from x 3300 and shrinks to fit, so a long name does not run into
    // the title.
    header.field({3300, 40, Width - 3300, 0}, person, PER::PERSONSNAME)
        .setFont(ReportFont::boldFont(12))
        .setAlignment(Qt::AlignRight)
        .setShrinkToFit();

    Band& footer = layout->pageFooter({750, 10400, Width, 250});
    footer.line({0, 0}, {Width, 0});
    footer.text(at(0, 60), QStringLiteral("Printed")).setFont(ReportFont::regular(8));
    footer.stamp(at(600, 60), DateStamp, QString()).setFont(ReportFont::regular(8));
    footer.text({Width - 1000, 60, 600, 0}, QStringLiteral("Page"))
        .setFont(ReportFont::regular(8))
        .setAlignment(Qt::AlignRight);
    footer.pageNumber({Width - 350, 60, 350, 0}, Picture::number(3))
        .setFont(ReportFont::regular(8))
        .setAlignment(Qt::AlignRight);

    // Built with a running y: each helper returns where the next item starts, and the band's
    // height is set to the final y.
    Band& d = layout->detail({Width, 9000});
    d.startSection(0);
    int y = 0;
    y = line(d, y, QStringLiteral("Name:"), [p] { return QVariant(p->text(PER::PERSONSNAME)); });
    y = line(d, y, QStringLiteral("Birth date:"),
             [p] { return QVariant(longDateText(dateFromNumber(p->date(PER::BIRTHDATE)))); });
    // Zero or less prints blank; an age stored for "***" is 0. The unit is not stored, so an age
    // of 18 months prints as 18.
    y = line(d, y, QStringLiteral("Age:"), [p] {
        const double age = p->number(PER::AGE);
        return QVariant(age > 0 ? QString::number(age, 'f', 0) : QString());
    });
    // Only an exact "Y" after trimming counts, and the printed names follow the order of
    // Conditions.
    y = line(d, y, QStringLiteral("Conditions:"), [p] {
        QStringList ticked;
        for (const Condition& c : Conditions)
            if (p->text(c.flag).trimmed() == u"Y")
                ticked << QString::fromLatin1(c.printed);
        return QVariant(ticked.isEmpty() ? QStringLiteral("none ticked")
                                         : ticked.join(QStringLiteral(", ")));
    });
    y = line(d, y, QStringLiteral("Food allergies:"),
             [p] { return QVariant(orNone(joined(*p, PER::FOODALLERGY1, 5))); });
    y = line(d, y, QStringLiteral("Drug allergies:"),
             [p] { return QVariant(orNone(joined(*p, PER::DRUGALLERGY1, 5))); });
    y = line(d, y, QStringLiteral("Other allergies:"),
             [p] { return QVariant(orNone(joined(*p, PER::OTHERALLERGY1, 5))); });
    y = line(d, y, QStringLiteral("Health plan:"), [p] {
        QString plan = p->text(PER::HEALTHINSURER).trimmed();
        const QString group = p->text(PER::GROUPPLANNUMBER).trimmed();
        if (!group.isEmpty())
            plan += QStringLiteral(", group plan number ") + group;
        return QVariant(orNone(plan));
    });
    y = line(d, y, QStringLiteral("Primary contact:"), [p] {
        QStringList parts;
        for (Field f :
             {PER::PRIMARYCONTACTNAME, PER::PRIMARYCONTACTRELATIONSHIP, PER::PRIMARYCONTACTPHONE})
            if (const QString t = p->text(f).trimmed(); !t.isEmpty())
                parts << t;
        return QVariant(orNone(parts.join(QStringLiteral(", "))));
    });
    y = listOrLine(d, y, QStringLiteral("Medications:"), medications,
                   QStringLiteral("No active medications recorded."));
    y = listOrLine(d, y, QStringLiteral("Family history:"), family,
                   QStringLiteral("No family history recorded."));
    // Extra space between the lists and the readings sections.
    y += 200;
    y = readingsOrLine(d, y, bloodPressure,
                       QStringLiteral("No blood pressure readings in the last 90 days."));
    y = readingsOrLine(d, y, glucose,
                       QStringLiteral("No blood glucose readings in the last 90 days."));
    d.setHeight(y);
    return layout;
}

QWidget* doctorSummary(ui::WindowContext& context) {
    // The name startDoctorSummary put in this context's buffer.
    const QString person = context.buffer(TableId::PersonsName).text(PER::PERSONSNAME);
    const readings::ReadingSettings settings = readings::readingSettings();
    const int today = dateNumber(ui::now().date());
    // SummaryDays days ending today, both ends included: with 90 and today numbered 1000, days 911
    // through 1000.
    const readings::Period period{today - SummaryDays + 1, today};
    readings::ReadingsSection sections[2];
    for (TableId t : {TableId::Bloodpre, TableId::Glucose}) {
        // A table that fails to open leaves its section empty, so the summary prints its "No ...
        // readings" line for it.
        if (!context.relation(t).open())
            continue;
        sections[t == TableId::Bloodpre ? 0 : 1] =
            t == TableId::Bloodpre
                ? readings::bloodPressureSection(context.table(t), person, period, settings)
                : readings::glucoseSection(context.table(t), person, period, settings);
        context.relation(t).close();
    }
    // What the person takes, and what ran in the family: one line each.
    QStringList medications;
    // Each active prescription gives one entry, even when all its parts are blank, for example
    // "drug, 10 mg, tablet, morning (for blood pressure), prescribed by" plus the doctor's name.
    for (const Record& r : medications::activeMedications(context, person)) {
        QString entry =
            filled(r, {PRE::DRUGNAMEASPRESCRIBED, PRE::MGSIZE, PRE::FORM, PRE::TAKEWHEN});
        if (const QString purpose = r.text(PRE::PURPOSE).trimmed(); !purpose.isEmpty())
            entry += QStringLiteral(" (for %1)").arg(purpose);
        if (const QString doctor = r.text(PRE::DRNAME).trimmed(); !doctor.isEmpty())
            entry += QStringLiteral(", prescribed by ") + doctor;
        medications << entry;
    }
    QStringList family;
    for (const Record& r : medications::familyHistory(context, person)) {
        QString entry = filled(r, {FAM::RELATIONTOPERSON, FAM::DISEASE});
        if (const QString year = r.text(FAM::YEAROFILLNESS).trimmed(); !year.isEmpty())
            entry += QStringLiteral(" (") + year + u')';
        // Family records with neither relation nor disease nor year filled in are left out.
        if (!entry.isEmpty())
            family << entry;
    }
    // ReportRun reads PersonsName by name, showing progress by name with a busy pointer.
    ReportRunOptions options;
    options.procedure = QStringLiteral("summary");
    options.key = PER::ByName;
    options.progressField = PER::PERSONSNAME;
    options.rangeComponents = 1; // every stored person of this name
    options.busyPointer = true;
    // The printed date comes from the system clock, while the readings period comes from ui::now.
    options.onOpen = [](ReportWriter& writer) {
        writer.setText(DateStamp, longDateText(QDate::currentDate()));
    };
    // The layout's lambdas point into this context's PersonsName buffer, so the layout must not
    // outlive the context.
    return ReportRun::start(context,
                            summaryLayout(context.buffer(TableId::PersonsName), sections[0],
                                          sections[1], medications, family),
                            std::move(options));
}

void startDoctorSummary() {
    ui::AppState* state = ui::AppState::instance();
    // The name is captured when the summary is started; later changes to the current person do not
    // affect this run.
    const QString person = state ? state->personName() : QString();
    ui::startOnNewContext([person](ui::WindowContext& context) -> QWidget* {
        // A blank or all-space name shows the NoPersonNotice and opens nothing.
        if (person.trimmed().isEmpty()) {
            ui::ShownMessage notice;
            notice.number = NoPersonNotice;
            notice.level = ui::MessageLevel::Notice;
            notice.title = QStringLiteral("No Person Chosen");
            notice.text = QStringLiteral("Highlight a person in the people list, or open the "
                                         "person's form, first: the summary is for that person.");
            notice.buttons = {ui::Answer::Ok};
            context.ask(notice);
            return nullptr;
        }
        // Puts the name where doctorSummary and the report's key range look for it.
        context.buffer(TableId::PersonsName).setText(PER::PERSONSNAME, person);
        return doctorSummary(context);
    });
}

} // namespace kelvora::people
