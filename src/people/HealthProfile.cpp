/*
 * Builds the printed health profile for each person a report run reads, and the options that start
 * that run. addPageHeader lays out a page header with the name, a report-date stamp and the
 * record's update date and time. The add… helpers fill one tall detail band at fixed coordinates;
 * each helper after addIdentity opens its section through sectionBox. A footer line comes from the
 * app's disclaimer. profileOptions makes the run read people by name and write today's date under
 * DateStamp when it opens, and profile and profileALL hand the layout, built over the context's
 * PersonsName buffer, to ReportRun::start.
 */
#include "people/HealthProfile.h"

#include "people/Conditions.h"

#include "storage/Fields.h"
#include "storage/Record.h"
#include "ui/AppState.h"
#include "ui/Procedure.h"
#include "ui/WindowContext.h"
#include "ui/report/PrintPreview.h"
#include "ui/report/ProgressWindow.h"
#include "ui/report/ReportRun.h"
#include "ui/report/ReportWriter.h"
#include "ui/report/TextMetrics.h"

#include <QDate>

#include <algorithm>
#include <array>

namespace kelvora::people {
namespace {

using namespace ui::report;
using storage::Field;
using storage::TableId;
namespace PER = storage::PER;

// The run's onOpen writes today's date under this name and the header's stamp reads it back, so
// both must use this one constant.
const QString DateStamp = QStringLiteral("dateStamp");

const ReportFont Bold = ReportFont::boldFont(10);
const ReportFont Heading = ReportFont::boldFont(12);


// Field n (0-based) of a family that follows `first` in the layout.
Field nth(Field first, int n) {
    // Relies on a family's fields sitting one after another in the table; for example
    // nth(PER::IMM1, 3) is IMM1's index plus 3, the fourth immunization.
    return Field{first.tableId, first.index + n};
}

// The y of line `i` of `count` lines spread evenly from `first` to `last`.
int lineY(int first, int last, int i, int count) {
    // Multiplies before dividing, so rounding happens once. Example: first 7365, last 8375, count
    // 5, i 2 gives 7365 + 1010*2/4 = 7870. i 0 lands on first and i count-1 on last. count must be
    // above 1, or the division is by zero.
    return first + (last - first) * i / (count - 1);
}

// The least room between a label and its value on one line.
constexpr int LabelGap = 60;

// Where the value after a label prints: at its place, or further right where
// the label, drawn as wide as it is, would run into it.
int valueX(const QString& label, int labelX, int x, const ReportFont& font = {}) {
    // The value never starts left of x. It moves right only when the label's measured width plus
    // 60 ends past x, so a long label pushes its value along instead of overlapping it.
    return std::max(x, labelX + TextMetrics::width(font, label) + LabelGap);
}

// A section's title in its box across the band; a new section starts there.
void sectionBox(Band& band, int y, const QString& title) {
    band.startSection(y);
    // Every section box has the same left edge, width and 271 height, so only y differs. The title
    // is centred vertically by splitting the box height left over after one Heading line equally
    // above and below.
    const QRect box(42, y, 6417, 271);
    band.box(box);
    const int inset = (box.height() - TextMetrics::lineHeight(Heading)) / 2;
    band.text({box.left(), y + inset, box.width(), 0}, title)
        .setFont(Heading)
        .setAlignment(Qt::AlignHCenter);
}

void label(Band& band, int x, int y, const char* text) {
    band.text(at(x, y), QString::fromLatin1(text));
}

void boldLabel(Band& band, int x, int y, const char* text) {
    band.text(at(x, y), QString::fromLatin1(text)).setFont(Bold);
}

void addPageHeader(ReportLayout& layout, const storage::Record& person) {
    Band& header = layout.pageHeader({1000, 500, 6500, 969});
    const ReportFont title = ReportFont::boldFont(14);
    header.box({10, 10, 6469, 396});
    header.text(at(63, 94), QStringLiteral("Personal Health Profile for:")).setFont(title);
    // A name of fifty characters in this font would run off the paper.
    header.field({2760, 94, 3646, 271}, person, PER::PERSONSNAME).setFont(title).setShrinkToFit();
    const QString reportDate = QStringLiteral("Report Date:");
    header.text(at(73, 510), reportDate);
    // The date itself arrives when the run opens, through profileOptions' onOpen under DateStamp.
    header.stamp(at(valueX(reportDate, 73, 875), 510), DateStamp,
                 QStringLiteral("<-- Date Stamp -->"));
    header.text(at(5792, 510), QStringLiteral("Page"));
    header.pageNumber(at(6177, 510), Picture::number(3));
    header.text(at(73, 740), QStringLiteral("Data As Of:"));
    header.field(at(927, 740), person, PER::DATEUPDATED, Picture::shortDate());
    header.field(at(1750, 740), person, PER::TIMEUPDATED, Picture::shortTime());
}

// A label and its field on one line.
Control& labelled(Band& d, int labelX, int y, const char* text, int x, const storage::Record& p,
                  Field field, Picture picture = Picture::text()) {
    const QString label = QString::fromLatin1(text);
    d.text(at(labelX, y), label);
    // Returns the field's control so a caller can go on to set its alignment, as Age and Weight
    // do.
    return d.field(at(valueX(label, labelX, x), y), p, field, picture);
}

void addIdentity(Band& d, const storage::Record& p) {
    // Identity is the first section and sits at the band's top.
    d.startSection(0);
    labelled(d, 0, 0, "Name:", 2073, p, PER::PERSONSNAME);
    labelled(d, 0, 229, "Street Address:", 2073, p, PER::STREETADDRESS);
    labelled(d, 0, 458, "City:", 2073, p, PER::CITY);
    labelled(d, 4375, 458, "State:", 4740, p, PER::STATE);
    labelled(d, 5083, 458, "Zip Code:", 5677, p, PER::ZIPCODE);
    labelled(d, 0, 688, "Phone Number:", 2073, p, PER::PHONENUMBER);
    labelled(d, 0, 917, "Birthdate:", 2073, p, PER::BIRTHDATE, Picture::longDate());
    labelled(d, 3979, 917, "Age:", 4292, p, PER::AGE, Picture::number(10, 2))
        .setAlignment(Qt::AlignRight);
    labelled(d, 5271, 917, "Gender:", 5865, p, PER::GENDER);
    labelled(d, 0, 1146, "Email Address:", 2094, p, PER::EMAILADDRESS);
    labelled(d, 0, 1365, "Height:", 583, p, PER::HEIGHT);
    labelled(d, 2104, 1406, "Marital Status:", 3094, p, PER::MARITALSTATUS);
    labelled(d, 0, 1594, "Weight:", 583, p, PER::WEIGHT, Picture::number(3))
        .setAlignment(Qt::AlignRight);
}

void addContacts(Band& d, const storage::Record& p) {
    sectionBox(d, 1813, QStringLiteral("Emergency Contacts"));
    boldLabel(d, 823, 2177, "Contact Name");
    boldLabel(d, 3458, 2177, "Relationship");
    boldLabel(d, 5135, 2177, "Phone");
    label(d, 42, 2448, "Primary:");
    d.field(at(823, 2448), p, PER::PRIMARYCONTACTNAME);
    d.field(at(3458, 2448), p, PER::PRIMARYCONTACTRELATIONSHIP);
    d.field(at(5135, 2448), p, PER::PRIMARYCONTACTPHONE);
    label(d, 42, 2740, "Secondary:");
    d.field(at(823, 2740), p, PER::SECONDARYCONTACTNAME);
    d.field(at(3458, 2740), p, PER::SECONDARYCONTACTRELATIONSHIP);
    d.field(at(5135, 2740), p, PER::SECONDARYCONTACTPHONE);
    label(d, 42, 3083, "Health Insurer:");
    d.field(at(2063, 3083), p, PER::HEALTHINSURER);
    label(d, 42, 3333, "Group Plan Number:");
    d.field(at(2063, 3333), p, PER::GROUPPLANNUMBER);
}

void addConditions(Band& d, const storage::Record& p) {
    sectionBox(d, 3656, QStringLiteral("Medical Conditions"));
    constexpr int Columns[] = {31, 2125, 4271};
    // The lambda keeps a pointer, not a copy, so each check reads whatever the record holds when
    // it is drawn. The record must therefore outlive the layout.
    const storage::Record* person = &p;
    for (int i = 0; i < int(Conditions.size()); ++i) {
        const Field flag = Conditions[std::size_t(i)].flag;
        // Conditions fill a column top to bottom before moving to the next: column i /
        // ConditionsPerColumn, row i % ConditionsPerColumn. With three columns, at most 3 ×
        // ConditionsPerColumn conditions have a column.
        const int x = Columns[i / ConditionsPerColumn];
        const int y = lineY(4052, 6729, i % ConditionsPerColumn, ConditionsPerColumn);
        // A condition prints as ticked only when its flag's text is exactly "Y"; any other text,
        // or an empty field, leaves it unticked.
        d.check(at(x, y), QString::fromLatin1(Conditions[std::size_t(i)].printed),
                [person, flag] { return person->text(flag) == QStringLiteral("Y"); });
    }
}

void addEquipment(Band& d, const storage::Record& p) {
    sectionBox(d, 7073, QStringLiteral("Medical Equipment"));
    constexpr const char* Labels[] = {"Defibrillator:", "Heart Valve Replacement:",
                                      "Implanted Medical Devices:", "Oxygen:", "Other Device:"};
    for (int i = 0; i < 5; ++i) {
        const int y = lineY(7365, 8375, i, 5);
        label(d, 0, y, Labels[i]);
        // The five equipment fields are taken to follow DEFIBRILLATOR in the order of Labels.
        d.field(at(2104, y), p, nth(PER::DEFIBRILLATOR, i));
    }
}

void addAllergies(Band& d, const storage::Record& p) {
    sectionBox(d, 8781, QStringLiteral("Allergies"));
    boldLabel(d, 31, 9104, "FOOD");
    boldLabel(d, 2094, 9104, "DRUGS");
    boldLabel(d, 4438, 9104, "OTHER");
    for (int i = 0; i < 5; ++i) {
        const int y = lineY(9375, 10417, i, 5);
        // Each row i prints the i-th food, drug and other allergy, so the three families line up
        // index by index.
        d.field(at(31, y), p, nth(PER::FOODALLERGY1, i));
        d.field(at(2094, y), p, nth(PER::DRUGALLERGY1, i));
        d.field(at(4438, y), p, nth(PER::OTHERALLERGY1, i));
    }
}

void addOtherConditions(Band& d, const storage::Record& p) {
    sectionBox(d, 10750, QStringLiteral("Other Conditions"));
    const storage::Record* person = &p;
    // The memo is read when the area is drawn, through the same pointer as the conditions' checks.
    d.area({42, 11094, 6375, 2479}, [person] { return QVariant(person->memo()); });
}

void addImmunizations(Band& d, const storage::Record& p) {
    sectionBox(d, 14063, QStringLiteral("Immunizations"));
    boldLabel(d, 115, 14427, "Immunization Type");
    boldLabel(d, 3615, 14427, "Date of Immunization");
    for (int i = 0; i < 10; ++i) {
        const int y = lineY(14625, 16646, i, 10);
        d.field(at(115, y), p, nth(PER::IMM1, i));
        // Each immunization type and its date share one index in their families, so row i pairs
        // them.
        d.field(at(3615, y), p, nth(PER::IMMDATE1, i), Picture::shortDate());
    }
}

void addVisits(Band& d, const storage::Record& p) {
    sectionBox(d, 16938, QStringLiteral("Doctors and Dentist Visits"));
    boldLabel(d, 115, 17229, "Doctor's Name");
    boldLabel(d, 2698, 17229, "Date");
    boldLabel(d, 3708, 17229, "Purpose of Visit");
    for (int i = 0; i < 10; ++i) {
        const int y = lineY(17438, 19594, i, 10);
        d.field(at(104, y), p, nth(PER::DRVISITNAME1, i));
        // Visits follow the same pairing: name, date and purpose i all come from the same row.
        d.field(at(2698, y), p, nth(PER::DRVISITDATE1, i), Picture::shortDate());
        d.field(at(3708, y), p, nth(PER::DRVISITPURPOSE1, i));
    }
}

} // namespace

QString profileFooterText(const QString& disclaimer) {
    QString text = QStringLiteral("Kelvora personal health profile");
    // Only the first sentence is kept: everything up to and including the first period. Example:
    // "Not medical advice. Ask your doctor." yields the name, "  -  " and "Not medical advice.".
    // Without a period the whole disclaimer is kept.
    const qsizetype end = disclaimer.indexOf(QLatin1Char('.'));
    const QString sentence = (end < 0 ? disclaimer : disclaimer.left(end + 1)).trimmed();
    // A blank or whitespace-only disclaimer leaves the program's name alone, with no dash.
    if (!sentence.isEmpty())
        text += QStringLiteral("  -  ") + sentence;
    return text;
}

std::unique_ptr<ReportLayout> profileLayout(const storage::Record& person) {
    auto layout = std::make_unique<ReportLayout>(QStringLiteral("Personal Health Profile"));
    layout->setDetailArea({1000, 2000, 6500, 7000});
    // Each person's detail begins a fresh page.
    layout->setDetailStartsPage(true);
    addPageHeader(*layout, person);

    // One band carries every section; the lowest rows sit near 19594, just inside its 19740
    // height.
    Band& detail = layout->detail({6625, 19740});
    addIdentity(detail, person);
    addContacts(detail, person);
    addConditions(detail, person);
    addEquipment(detail, person);
    addAllergies(detail, person);
    addOtherConditions(detail, person);
    addImmunizations(detail, person);
    addVisits(detail, person);

    Band& footer = layout->pageFooter({1000, 9500, 6500, 302});
    footer
        .value({0, 60, 6500, 0},
               [] {
                   // Without an AppState instance the disclaimer is empty, so the footer shows
                   // just the name.
                   const ui::AppState* state = ui::AppState::instance();
                   return QVariant(profileFooterText(state ? state->disclaimer() : QString()));
               })
        .setFont(ReportFont::regular(8))
        .setAlignment(Qt::AlignHCenter);
    return layout;
}

ReportRunOptions profileOptions(const QString& procedure) {
    ReportRunOptions options;
    options.procedure = procedure;
    // Records are read in name-key order, and the progress window shows each person's name as it
    // goes.
    options.key = PER::ByName;
    options.progressField = PER::PERSONSNAME;
    options.busyPointer = true;
    options.onOpen = [](ReportWriter& writer) {
        writer.setText(DateStamp, longDateText(QDate::currentDate()));
    };
    return options;
}

QWidget* profile(ui::WindowContext& context) {
    ReportRunOptions options = profileOptions(QStringLiteral("profile"));
    // Every stored person of the buffer's name, as the name key compares it.
    options.rangeComponents = 1;
    return ReportRun::start(context, profileLayout(context.buffer(TableId::PersonsName)),
                            std::move(options));
}

QWidget* profileALL(ui::WindowContext& context) {
    // No range is set, so every stored person prints, in name order.
    return ReportRun::start(context, profileLayout(context.buffer(TableId::PersonsName)),
                            profileOptions(QStringLiteral("profileALL")));
}

void startProfileALL() {
    // Runs on a context of its own, leaving any open form's buffers as they are.
    ui::startOnNewContext([](ui::WindowContext& context) { return profileALL(context); });
}

} // namespace kelvora::people
