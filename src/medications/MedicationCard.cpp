/*
 * Builds the wallet medication card as a report layout and runs it for one named person.
 * medicationCard reads that person's active prescriptions first, then puts the name into the
 * PersonsName buffer and passes a layout and run options to ReportRun. The layout's name, birth
 * date, allergy, contact and plan lines read the person through a reference or pointer to that
 * buffer when they print. The medication lines are fixed text, built once from the list. Every
 * position is in the card's own coordinates inside CardArea, stacked downward by a running y that
 * each step advances by a line height plus a gap.
 */
#include "MedicationCard.h"

#include "Medications.h"

#include "storage/Fields.h"
#include "storage/Record.h"
#include "ui/Procedure.h"
#include "ui/WindowContext.h"
#include "ui/report/PrintPreview.h"
#include "ui/report/ProgressWindow.h"
#include "ui/report/ReportRun.h"
#include "ui/report/ReportRunOptions.h"
#include "ui/report/TextMetrics.h"

namespace kelvora::medications {
namespace {

using namespace ui::report;
using namespace storage;

// Titles use the larger bold sizes; labels and values share size 8, so one Plain line height sets
// every value row's height.
const ReportFont Title = ReportFont::boldFont(12);
const ReportFont Name = ReportFont::boldFont(11);
const ReportFont Bold = ReportFont::boldFont(8);
const ReportFont Plain = ReportFont::regular(8);

// Left and right margin inside the card's box, in the same units as CardArea.
constexpr int Inset = 100;
// Text width between the two margins: 3750 - 2 * 100 = 3550.
constexpr int Width = CardArea.width() - 2 * Inset;

// Trims each part and drops blank ones before joining, so empty fields leave no stray separators:
// {" Aspirin ", "", "81 mg"} with " " gives "Aspirin 81 mg".
QString joined(const QStringList& parts, const QString& glue) {
    QStringList kept;
    for (const QString& p : parts)
        if (!p.trimmed().isEmpty())
            kept << p.trimmed();
    return kept.join(glue);
}

// Groups the three allergy families into one line, each with its kind as a prefix, omitting empty
// families. For example, only a drug allergy of Penicillin gives "Drugs: Penicillin"; no allergies
// at all gives "None known".
QString allergiesOf(const Record& p) {
    // Reads count consecutive fields of the table, starting at first, by stepping the field index;
    // this relies on the five fields of each family having adjacent indexes.
    auto family = [&p](Field first, int count) {
        QStringList out;
        for (int i = 0; i < count; ++i)
            out << p.text(Field{first.tableId, first.index + i});
        return joined(out, QStringLiteral(", "));
    };
    QStringList kinds;
    const QString drugs = family(PER::DRUGALLERGY1, 5);
    const QString food = family(PER::FOODALLERGY1, 5);
    const QString other = family(PER::OTHERALLERGY1, 5);
    if (!drugs.isEmpty())
        kinds << QStringLiteral("Drugs: ") + drugs;
    if (!food.isEmpty())
        kinds << QStringLiteral("Food: ") + food;
    if (!other.isEmpty())
        kinds << QStringLiteral("Other: ") + other;
    // Families are separated by "; " because each family already uses ", " between its own
    // entries.
    return kinds.isEmpty() ? QStringLiteral("None known") : kinds.join(QStringLiteral("; "));
}

// A label in bold and, after it, a value read from the record as each page prints.
int labelled(Band& d, int y, const QString& label, Value value, int lines = 1) {
    d.text(at(Inset, y), label).setFont(Bold);
    // The value starts 50 units past the end of the bold label, so it lines up with that label
    // rather than with a common column.
    const int x = Inset + TextMetrics::width(Bold, label) + 50;
    const int height = lines * TextMetrics::lineHeight(Plain);
    d.area({x, y, CardArea.width() - Inset - x, height}, std::move(value)).setFont(Plain);
    // Returns the next free y: the value's height (lines times the Plain line height) plus a gap
    // of 20.
    return y + height + 20;
}

} // namespace

// Builds a one-band layout. The band is fixed at the card's size, and each step places an element
// at a running y.
std::unique_ptr<ReportLayout> medicationCardLayout(const Record& person,
                                                   const std::vector<Record>& medications) {
    auto layout = std::make_unique<ReportLayout>(QStringLiteral("Medication Card"));
    layout->setDetailArea(CardArea);
    // Each detail record starts its own page, so every printed person gets a fresh card at the top
    // of a page.
    layout->setDetailStartsPage(true);
    Band& d = layout->detail(CardArea.size());
    // The value lambdas capture this pointer rather than a copy, so they read whatever the buffer
    // holds when each page prints; the buffer must outlive the layout.
    const Record* p = &person;
    d.box({0, 0, CardArea.width(), CardArea.height()});
    d.text(at(Inset, 60), QStringLiteral("Medication Card")).setFont(Title);
    int y = 60 + TextMetrics::lineHeight(Title) + 20;
    d.field({Inset, y, Width, TextMetrics::lineHeight(Name)}, person, PER::PERSONSNAME)
        .setFont(Name)
        .setShrinkToFit();
    y += TextMetrics::lineHeight(Name) + 30;
    d.text(at(Inset, y), QStringLiteral("Born:")).setFont(Bold);
    d.field(at(Inset + TextMetrics::width(Bold, QStringLiteral("Born:")) + 50, y), person,
            PER::BIRTHDATE, Picture::longDate())
        .setFont(Plain);
    y += TextMetrics::lineHeight(Plain) + 20;
    // Allergies get three Plain lines, since up to fifteen entries can be joined into one value.
    y = labelled(
        d, y, QStringLiteral("Allergies:"), [p] { return QVariant(allergiesOf(*p)); }, 3);
    // Name, relationship in parentheses and phone, joined by spaces. A blank relationship adds no
    // empty "()".
    y = labelled(d, y, QStringLiteral("Contact:"), [p] {
        return QVariant(
            joined({p->text(PER::PRIMARYCONTACTNAME),
                    p->text(PER::PRIMARYCONTACTRELATIONSHIP).trimmed().isEmpty()
                        ? QString()
                        : QLatin1Char('(') + p->text(PER::PRIMARYCONTACTRELATIONSHIP).trimmed() +
                              QLatin1Char(')'),
                    p->text(PER::PRIMARYCONTACTPHONE)},
                   QStringLiteral(" ")));
    });
    y = labelled(d, y, QStringLiteral("Health Plan:"), [p] {
        return QVariant(joined({p->text(PER::HEALTHINSURER), p->text(PER::GROUPPLANNUMBER)},
                               QStringLiteral(", group ")));
    });
    // A rule 20 units below the last value separates the person details from the medication list.
    d.line({Inset, y + 20}, {CardArea.width() - Inset, y + 20});
    y += 60;
    d.text(at(Inset, y), QStringLiteral("Active Medications")).setFont(Bold);
    y += TextMetrics::lineHeight(Bold) + 30;

    const int line = TextMetrics::lineHeight(Plain);
    // The lowest y that medication lines may reach, leaving the Inset margin at the card's bottom
    // edge.
    const int bottom = CardArea.height() - Inset;
    if (medications.empty())
        d.text(at(Inset, y), QStringLiteral("No active medications.")).setFont(Plain);
    for (std::size_t i = 0; i < medications.size(); ++i) {
        // Room for this one, and for the line that says how many did not fit.
        const bool last = i + 1 == medications.size();
        // Each medication needs two lines. Unless it is the last one, a third line is kept free so
        // the overflow note can still fit. With 5 medications and no room at i = 3, the note reads
        // "2 more: see the Medications list."
        if (y + 2 * line + (last ? 0 : line) > bottom) {
            d.text(at(Inset, y),
                   QStringLiteral("%1 more: see the Medications list.").arg(medications.size() - i))
                .setFont(Plain);
            break;
        }
        const Record& m = medications[i];
        d.text({Inset, y, Width, line},
               joined({m.text(PRE::DRUGNAMEASPRESCRIBED), m.text(PRE::MGSIZE), m.text(PRE::FORM)},
                      QStringLiteral(" ")))
            .setFont(Bold)
            .setShrinkToFit();
        y += line;
        const QString purpose = m.text(PRE::PURPOSE).trimmed();
        const QString doctor = m.text(PRE::DRNAME).trimmed();
        d.text({Inset + 100, y, Width - 100, line},
               joined({m.text(PRE::TAKEWHEN),
                       purpose.isEmpty() ? QString() : QStringLiteral("for ") + purpose,
                       doctor.isEmpty() ? QString() : QStringLiteral("by ") + doctor},
                      QStringLiteral("  -  ")))
            .setFont(Plain)
            .setShrinkToFit();
        // Second line done; 40 units of space separate this medication from the next.
        y += line + 40;
    }
    return layout;
}

// A blank name returns nullptr before anything is read or started.
QWidget* medicationCard(ui::WindowContext& context, const QString& person) {
    if (person.trimmed().isEmpty())
        return nullptr;
    // Read before the PersonsName buffer is reset; this reads from the Prescripts table, so it
    // does not depend on that buffer.
    const std::vector<Record> active = activeMedications(context, person);
    // Clearing first leaves only the name set in the buffer, and that name is what the run uses as
    // its key value.
    context.buffer(TableId::PersonsName).clear();
    context.buffer(TableId::PersonsName).setText(PER::PERSONSNAME, person);
    ReportRunOptions options;
    options.procedure = QStringLiteral("medcard");
    options.key = PER::ByName;
    options.progressField = PER::PERSONSNAME;
    // One range component over the ByName key bounds the run by the name placed in the buffer
    // above.
    options.rangeComponents = 1;
    return ReportRun::start(context,
                            medicationCardLayout(context.buffer(TableId::PersonsName), active),
                            std::move(options));
}

// Runs the card on a new window context, copying the name into the lambda so it outlives the
// caller's string.
void startMedicationCard(const QString& person) {
    ui::startOnNewContext(
        [person](ui::WindowContext& context) { return medicationCard(context, person); });
}

} // namespace kelvora::medications
