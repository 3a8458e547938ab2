// The person form's ten tabs: headings, guidance, prompts, entries, notes
// and pictures, in the tab order the user moves through them.
#include "PersonForm.h"

#include "people/Conditions.h"

#include "readings/ReadingSettings.h"
#include "readings/Readings.h"
#include "storage/Codec.h"
#include "storage/Fields.h"
#include "ui/AppState.h"
#include "ui/DialogUnits.h"
#include "ui/KeyboardNavigation.h"
#include "ui/StatusTexts.h"
#include "ui/form/LookupCombo.h"
#include "ui/form/PageBuilder.h"
#include "ui/list/BrowseList.h"
#include "ui/list/ListControl.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>

#include <cmath>

namespace kelvora::people {

using namespace storage;

namespace {

using ui::Cell;
using ui::PageField;
using ui::PromptPlace;
using ui::TextStyle;

// Builds the Qt resource path of a picture from its bare name, so "planner" becomes
// ":/kelvora/people/planner.svg"; the name is read as Latin-1.
QString picture(const char* name) {
    return QStringLiteral(":/kelvora/people/%1.svg").arg(QLatin1String(name));
}

// A tab's heading is its caption without the number; its help topic is
// the part of the form's help about that tab.
ui::PageDeclaration page(const QString& caption, const QString& guidance, const char* image,
                         const QString& helpTopic) {
    // The heading drops everything up to the ")" and the space after it. In "1) General
    // Information" the ")" is at index 1, so mid(3) gives "General Information". In "10) Blood
    // Glucose Monitoring" it is at index 2, so mid(4) is used. A caption with no ")" gives indexOf
    // -1 and mid(1), which drops only the first character.
    return {.caption = caption,
            .heading = caption.mid(caption.indexOf(QLatin1Char(')')) + 2),
            .guidance = guidance,
            .picture = picture(image),
            .helpTopic = helpTopic};
}

// qobject_cast yields null when the field's widget is not a QLineEdit, so any member set through
// this is null if its binder builds another kind of entry.
QLineEdit* asEdit(QWidget* w) {
    return qobject_cast<QLineEdit*>(w);
}

} // namespace

// Tab 1 sets out name, address and body entries in a grid of prompt and entry column pairs, with
// the gender and marital options to their right. It then sets the tab order and hooks the name and
// birth date entries to the form's rules.
void PersonForm::buildGeneral() {
    ui::PageBuilder p(
        *m_form,
        page(QStringLiteral("1) General Information"),
             QStringLiteral("This information will be included on your Health Profile. Please "
                            "complete all fields. When you go to the doctor, take your Health "
                            "Profile with you. It is a handy reference for completing paperwork, "
                            "and may be handed to your Doctor for his/her review."),
             "planner", QStringLiteral("general information")));
    // Entries of a few characters keep their width; the rest grow with the
    // window. Prompts stand in columns 0 and 2, entries in 1 and 3.
    m_name = asEdit(p.field({.prompt = QStringLiteral("Name:"),
                             .bind = ui::textBinder(PER::PERSONSNAME, 50),
                             .at = {.row = 0, .column = 1, .columnSpan = 3},
                             .widthDu = 140,
                             .boldPrompt = true}));
    // A large asterisk right of the name entry marks it as required; the "* Required Entry" note
    // on row 8 explains the mark.
    p.text(QStringLiteral("*"), {.row = 0, .column = 4}, TextStyle::Large);
    QWidget* street = p.field({.prompt = QStringLiteral("Street Address:"),
                               .bind = ui::textBinder(PER::STREETADDRESS, 70),
                               .at = {.row = 1, .column = 1, .columnSpan = 3},
                               .widthDu = 140});
    QWidget* city = p.field({.prompt = QStringLiteral("City:"),
                             .bind = ui::textBinder(PER::CITY, 30),
                             .at = {.row = 2, .column = 1, .columnSpan = 3},
                             .widthDu = 100});
    // The state entry holds two characters and, being fixed, keeps its 16-unit width instead of
    // growing with the window.
    QWidget* state = p.field({.prompt = QStringLiteral("State:"),
                              .bind = ui::textBinder(PER::STATE, 2),
                              .at = {.row = 3, .column = 1, .align = Qt::AlignLeft},
                              .widthDu = 16,
                              .fixed = true});
    QWidget* zip = p.field({.prompt = QStringLiteral("Zip Code:"),
                            .bind = ui::textBinder(PER::ZIPCODE, 10),
                            .at = {.row = 3, .column = 3, .align = Qt::AlignLeft},
                            .widthDu = 44});
    // The phone is bound through a pattern rather than as free text; the same pattern is used
    // again for both contact phones on tab 2.
    QWidget* phone =
        p.field({.prompt = QStringLiteral("Phone Number:"),
                 .bind = ui::patternBinder(PER::PHONENUMBER, QStringLiteral("(###) ###-####")),
                 .at = {.row = 4, .column = 1, .align = Qt::AlignLeft},
                 .widthDu = 60});
    // The date entry keeps the width its format needs.
    m_birthDate = asEdit(p.field({.prompt = QStringLiteral("Birthdate:"),
                                  .bind = ui::dateBinder(PER::BIRTHDATE),
                                  .at = {.row = 5, .column = 1, .align = Qt::AlignLeft}}));
    m_age = asEdit(p.field({.prompt = QStringLiteral("Age:"),
                            .bind = ui::shownNumberBinder(PER::AGE, 2, 6),
                            .at = {.row = 5, .column = 3, .align = Qt::AlignLeft}}));
    // Weight allows three whole-number characters in a fixed 24-unit entry; height beside it uses
    // the same width.
    QWidget* weight = p.field({.prompt = QStringLiteral("Weight:"),
                               .bind = ui::wholeNumberBinder(PER::WEIGHT, 3),
                               .at = {.row = 6, .column = 1, .align = Qt::AlignLeft},
                               .widthDu = 24,
                               .fixed = true});
    // Height is a pattern whose apostrophe and double quote are fixed characters, giving a
    // feet-and-inches layout.
    QWidget* height = p.field({.prompt = QStringLiteral("Height:"),
                               .bind = ui::patternBinder(PER::HEIGHT, QStringLiteral("#'##\"")),
                               .at = {.row = 6, .column = 3, .align = Qt::AlignLeft},
                               .widthDu = 24,
                               .fixed = true});
    QWidget* email = p.field({.prompt = QStringLiteral("Email Address:"),
                              .bind = ui::textBinder(PER::EMAILADDRESS, 59),
                              .at = {.row = 7, .column = 1, .columnSpan = 3},
                              .widthDu = 140});
    // The two option groups side by side at the right.
    QWidget* gender =
        p.field({.prompt = QStringLiteral("Gender"),
                 .bind = ui::optionsBinder(PER::GENDER, {QStringLiteral("M"), QStringLiteral("F")}),
                 .at = {.row = 0, .column = 5, .rowSpan = 8, .align = Qt::AlignTop},
                 .promptAt = PromptPlace::None});
    // Each option group spans all eight entry rows at the top of its own column, 5 for gender and
    // 6 for marital status. The group shows no separate prompt of its own.
    QWidget* marital = p.field(
        {.prompt = QStringLiteral("Marital Status"),
         .bind = ui::optionsBinder(PER::MARITALSTATUS,
                                   {QStringLiteral("Single"), QStringLiteral("Married"),
                                    QStringLiteral("Living w/Partner"), QStringLiteral("Divorced"),
                                    QStringLiteral("SurvivingSpouse")}),
         .at = {.row = 0, .column = 6, .rowSpan = 8, .align = Qt::AlignTop},
         .promptAt = PromptPlace::None});
    // The required-entry note spans the first prompt and entry columns, just under the last entry
    // row.
    p.text(QStringLiteral("* Required Entry"), {.row = 8, .column = 0, .columnSpan = 2},
           TextStyle::Bold);
    // The reminder spans all seven columns, 0 through 6, so it also runs under both option groups.
    p.text(QStringLiteral("Always keep a current copy of your Kelvora with your other "
                          "emergency-evacuation  documents."),
           {.row = 9, .column = 0, .columnSpan = 7}, TextStyle::BoldNote);
    // Only column 3, the second entry column, stretches. Entries spanning columns 1 to 3 grow with
    // the window, while prompts and option groups keep their widths. Row 10 takes the spare height
    // below the notes.
    p.grid()->setColumnStretch(3, 1);
    p.grid()->setRowStretch(10, 1);

    // The tab order runs down the entries in reading order, left before right within a row, and
    // the radio buttons of both groups follow.
    QList<QWidget*> order{m_name,      street, city,  state,  zip,   phone,
                          m_birthDate, m_age,  email, weight, height};
    // The radio buttons are found among the children of each returned field's parent widget, in
    // the order children() lists them. Gender's buttons come first, then marital status. Children
    // that are not radio buttons are skipped by the cast.
    for (QWidget* group : {gender->parentWidget(), marital->parentWidget()})
        for (QObject* o : group->children())
            if (auto* option = qobject_cast<QRadioButton*>(o))
                order << option;
    p.order(order);
    // With m_form as the context object, the connection ends when the form window is destroyed, so
    // the lambda's captured this is not called after that.
    QObject::connect(m_name, &QLineEdit::editingFinished, m_form, [this] { nameAccepted(); });
    QObject::connect(m_birthDate, &QLineEdit::editingFinished, m_form,
                     [this] { birthDateAccepted(); });
}

// Tab 2 holds two emergency contacts and the health plan, one field per row in column 1, with the
// plans button beside the plan entry.
void PersonForm::buildContacts() {
    ui::PageBuilder p(
        *m_form,
        page(QStringLiteral("2) Emergency Contacts"),
             QStringLiteral("The emergency contact information (and the Health Plan information) "
                            "will be printed on your Health Profile.  Whenever you update this "
                            "information, be sure to print new Kelvora."),
             "emergency", QStringLiteral("emergency contacts")));
    // One pattern is shared by both contact phones and matches the phone entry on tab 1.
    const QString phone = QStringLiteral("(###) ###-####");
    int row = 0;
    // next() hands out the current row and then advances it, so each call puts its field one row
    // lower; the six contact fields take rows 0 to 5.
    auto next = [&row] { return Cell{.row = row++, .column = 1, .align = Qt::AlignLeft}; };
    p.field({.prompt = QStringLiteral("Primary Contact Name:"),
             .bind = ui::textBinder(PER::PRIMARYCONTACTNAME, 50),
             .at = next(),
             .widthDu = 160});
    p.field({.prompt = QStringLiteral("Primary Contact Relationship:"),
             .bind = ui::textBinder(PER::PRIMARYCONTACTRELATIONSHIP, 20),
             .at = next(),
             .widthDu = 80});
    p.field({.prompt = QStringLiteral("Primary Contact Phone:"),
             .bind = ui::patternBinder(PER::PRIMARYCONTACTPHONE, phone),
             .at = next(),
             .widthDu = 60});
    // The secondary contact's rows run name, phone, relationship, while the primary contact's run
    // name, relationship, phone.
    p.field({.prompt = QStringLiteral("Secondary Contact Name:"),
             .bind = ui::textBinder(PER::SECONDARYCONTACTNAME, 50),
             .at = next(),
             .widthDu = 160});
    p.field({.prompt = QStringLiteral("Secondary Contact Phone:"),
             .bind = ui::patternBinder(PER::SECONDARYCONTACTPHONE, phone),
             .at = next(),
             .widthDu = 60});
    p.field({.prompt = QStringLiteral("Secondary Contact Relationship:"),
             .bind = ui::textBinder(PER::SECONDARYCONTACTRELATIONSHIP, 20),
             .at = next(),
             .widthDu = 80});

    // The health plan: the entry shows the stored insurer; picking a plan
    // copies its name and number.
    m_plan = new ui::LookupCombo(m_form->context().table(TableId::PlanName), PLA::PLANNAME, 50,
                                 p.body());
    // The dropdown is at least 200 dialog units wide, wider than the 140-unit entry, so long plan
    // names fit in the list.
    m_plan->view()->setMinimumWidth(ui::dialogUnitsAcross(200));
    // The binder receives the combo built just above through a copied pointer. bindLookup
    // therefore ties PER::HEALTHINSURER to this combo instead of making a new entry.
    ui::LookupCombo* plan = m_plan;
    // The plan takes row 6 without advancing the counter, because the plans button shares that
    // row.
    p.field({.prompt = QStringLiteral("Health Plan:"),
             .bind = [plan](const QString& prompt,
                            QWidget*) { return ui::bindLookup(PER::HEALTHINSURER, plan, prompt); },
             .at = {.row = row, .column = 1, .align = Qt::AlignLeft},
             .widthDu = 140});
    m_plan->setObjectName(QStringLiteral("healthPlanComboBox"));
    m_plansButton = new QPushButton(p.body());
    m_plansButton->setObjectName(QStringLiteral("plansButton"));
    m_plansButton->setIcon(QIcon(picture("plans")));
    m_plansButton->setAccessibleName(QStringLiteral("Health Plans"));
    m_plansButton->setToolTip(QStringLiteral("Health Plans"));
    // With autoDefault off, the button does not become the dialog's default while it has focus.
    m_plansButton->setAutoDefault(false);
    // The row++ here moves past the plan row, so the group number lands on row 7. The counter ends
    // at 8, which is the row given the spare height.
    p.place(m_plansButton, {.row = row++, .column = 2, .align = Qt::AlignLeft});
    m_groupNumber = asEdit(p.field({.prompt = QStringLiteral("Group Plan Number:"),
                                    .bind = ui::textBinder(PER::GROUPPLANNUMBER, 20),
                                    .at = next(),
                                    .widthDu = 80}));
    p.grid()->setColumnStretch(3, 1);
    p.grid()->setRowStretch(row, 1);

    // Picking a plan puts the plan name, cut to 30 characters, into the combo's text. It also puts
    // the plan's group or policy number, cut to 20 characters to match that entry's limit, into
    // the group number entry.
    m_plan->onPick = [this](const Record& picked) {
        const QString name = cutToChars(picked.text(PLA::PLANNAME), 30);
        m_plan->setEditText(name);
        m_groupNumber->setText(cutToChars(picked.text(PLA::GROUP_ORPOLICYNUMBER), 20));
    };
    // The combo's add request hands the typed text to addPlan; the plans button opens the plans
    // list through startPlansList.
    m_plan->onAdd = [this](const QString& typed) { addPlan(typed); };
    QObject::connect(m_plansButton, &QPushButton::clicked, m_form, [this] { startPlansList(); });
}

// Tab 3 is a grid of check boxes, one per entry of Conditions, filling each column from the top
// before starting the next.
void PersonForm::buildConditions() {
    ui::PageBuilder p(
        *m_form,
        page(QStringLiteral("3) Medical Conditions"),
             QStringLiteral("These are very common conditions. If you have none of them, then "
                            "check \"No Known Medical Conditions\".  If the condition you have is "
                            "not on this list, then choose tab 6, and enter the condition there."),
             "examining", QStringLiteral("medical conditions")));
    // Zero vertical spacing keeps the check box columns compact.
    p.grid()->setVerticalSpacing(0);
    // Each widget is stored by its flag's field index, so the tab order below can be given by
    // field instead of by position in Conditions.
    QHash<int, QWidget*> byField;
    for (int i = 0; i < int(Conditions.size()); ++i) {
        const Condition& c = Conditions[std::size_t(i)];
        // The row is i modulo ConditionsPerColumn and the column is i divided by it. Entry i =
        // ConditionsPerColumn therefore starts column 1 at row 0. The long name goes into the tip,
        // as the note on row 11 explains.
        byField.insert(c.flag.index,
                       p.field({.prompt = QString::fromLatin1(c.onForm),
                                .bind = ui::checkBinder(c.flag),
                                .at = {.row = i % ConditionsPerColumn,
                                       .column = i / ConditionsPerColumn},
                                .promptAt = PromptPlace::None,
                                .tip = QString::fromLatin1(c.tip)}));
    }
    p.text(QStringLiteral("+ To see long name hold mouse pointer over short name."),
           {.row = 11, .column = 0, .columnSpan = 3}, TextStyle::Note);
    p.grid()->setRowStretch(12, 1);
    // The tab order comes from this list of 33 fields, not from the order of Conditions; each
    // field is looked up in byField by its index.
    const Field order[33] = {
        PER::ALZHEIMERSDISEASE,
        PER::ANEMIA,
        PER::CORONARYARTERYDISEASE,
        PER::HYPERTENSION,
        PER::NOKNOWNMEDICALCONDITIONS,
        PER::HIV_AIDS,
        PER::ANGINA,
        PER::CYSTICFIBROSIS,
        PER::HYPOGLYCEMIA,
        PER::HEADACHES,
        PER::STROKE,
        PER::ARTHRITIS,
        PER::DIABETES,
        PER::HYPOTHYROIDISM,
        PER::EMPHYSEMA,
        PER::IMMUNOSUPRESSED,
        PER::ASTHMA,
        PER::ATRIALFIBRILATION,
        PER::EPILEPSY,
        PER::MALARIA,
        PER::AUTISM,
        PER::GLAUCOMA,
        PER::MUSCULARDYSTROPHY,
        PER::AUTOIMMUNEDISORDER,
        PER::HEARINGIMPAIRED,
        PER::MYOCARDIALINFARCTION,
        PER::CHRONICOBSTRUCTIVEPULMONARYDISEASE,
        PER::HEMODIALYSIS,
        PER::ORGANTRANSPLANT,
        PER::CONGESTIVEHEARTFAILURE,
        PER::HEMOPHILIA_VWD_OTHERBLOODDISORDERS,
        PER::PULMONARYARTERIALHYPERTENSION,
        PER::SEIZUREDISORDER,
    };
    QList<QWidget*> tabOrder;
    // QHash::value returns a null pointer for an index not in byField. A condition missing from
    // the list above gets no place in this explicit order.
    for (const Field& f : order)
        tabOrder << byField.value(f.index);
    p.order(tabOrder);
}

// Tab 4 gives each device one 60-character text entry on a row of its own, with a guidance note
// under the last one.
void PersonForm::buildEquipment() {
    ui::PageBuilder p(*m_form,
                      page(QStringLiteral("4) Medical Equipment"),
                           QStringLiteral("Medical devices can also include wheelchairs, hearing "
                                          "aids, etc.  If you do not have room for all of your "
                                          "devices, then use the \"Other\" space on tab 6."),
                           "nurse", QStringLiteral("medical equipment")));
    const QPair<Field, const char*> rows[] = {
        {PER::DEFIBRILLATOR, "Defibrillator:"},
        {PER::HEARTVALVEREPLACEMENT, "Heart Valve Replacement:"},
        {PER::IMPLANTEDMEDICALDEVICES, "Implanted Medical Devices:"},
        {PER::OXYGEN, "Oxygen:"},
        {PER::OTHER, "Other Device:"},
    };
    // After the loop row is 5, so the note sits on row 5 and row 6 takes the spare height; column
    // 1, holding the entries, takes the spare width.
    int row = 0;
    for (const auto& [field, text] : rows)
        p.field({.prompt = QString::fromLatin1(text),
                 .bind = ui::textBinder(field, 60),
                 .at = {.row = row++, .column = 1}});
    p.text(QStringLiteral("When entering data for a device, please be as specific as possible.  "
                          "Enter the Make Model and Serial Number of the device, or in the case of "
                          "Oxygen, enter the mix and the type of mask used."),
           {.row = row, .column = 0, .columnSpan = 2}, TextStyle::Note);
    p.grid()->setColumnStretch(1, 1);
    p.grid()->setRowStretch(row + 1, 1);
}

// Tab 5 puts five food allergy entries in column 0 and five drug allergy entries in column 1,
// under bold headings on row 0.
void PersonForm::buildAllergies() {
    ui::PageBuilder p(
        *m_form,
        page(QStringLiteral("5) Drug and Food Allergies"),
             QStringLiteral("Enter the name of the drugs and food that you are allergic to. Even "
                            "if it is somewhat minor (such as \"lactose intolerance\" where milk "
                            "products cause gastric upsets) enter them.  Details can be important "
                            "during emergencies."),
             "germ", QStringLiteral("allergies")));
    p.text(QStringLiteral("Food Allergies"), {.row = 0, .column = 0}, TextStyle::Bold);
    p.text(QStringLiteral("Drug Allergies"), {.row = 0, .column = 1}, TextStyle::Bold);
    const Field food[5] = {PER::FOODALLERGY1, PER::FOODALLERGY2, PER::FOODALLERGY3,
                           PER::FOODALLERGY4, PER::FOODALLERGY5};
    const Field drug[5] = {PER::DRUGALLERGY1, PER::DRUGALLERGY2, PER::DRUGALLERGY3,
                           PER::DRUGALLERGY4, PER::DRUGALLERGY5};
    QWidget* foods[5];
    QWidget* drugs[5];
    // Entry i goes on row i + 1 to leave row 0 for the headings. With PromptPlace::None, the
    // headings stand in for on-screen prompts.
    for (int i = 0; i < 5; ++i) {
        foods[i] = p.field({.prompt = QStringLiteral("Food Allergy %1").arg(i + 1),
                            .bind = ui::textBinder(food[i], 20),
                            .at = {.row = i + 1, .column = 0},
                            .promptAt = PromptPlace::None,
                            .widthDu = 90});
        drugs[i] = p.field({.prompt = QStringLiteral("Drug Allergy %1").arg(i + 1),
                            .bind = ui::textBinder(drug[i], 20),
                            .at = {.row = i + 1, .column = 1},
                            .promptAt = PromptPlace::None,
                            .widthDu = 90});
    }
    // Column 2 is empty and takes the spare width, so both entry columns keep their 90 units.
    p.grid()->setColumnStretch(2, 1);
    p.grid()->setRowStretch(6, 1);
    // The order visits the first food and the first drug entry, then the remaining food entries
    // downward, then the remaining drug entries downward.
    p.order({foods[0], drugs[0], foods[1], foods[2], foods[3], foods[4], drugs[1], drugs[2],
             drugs[3], drugs[4]});
}

// Tab 6 puts five other-allergy entries in column 0, rows 1 to 5, and the other-conditions memo
// beside them in column 1 over the same rows. Two notes run under both columns.
void PersonForm::buildOther() {
    ui::PageBuilder p(*m_form,
                      page(QStringLiteral("6) Other Allergies and Conditions"),
                           QStringLiteral("Enter allergies that are not food or drugs, such as "
                                          "animals, plants, etc. Use the Other Conditions as you "
                                          "wish."),
                           "cat", QStringLiteral("other allergies")));
    p.text(QStringLiteral("Other Allergies"), {.row = 0, .column = 0}, TextStyle::Bold);
    // The memo comes first in the tab order, then the allergies.
    p.field({.prompt = QStringLiteral("Other Conditions"),
             .bind = ui::memoBinder(1000),
             .at = {.row = 1, .column = 1, .rowSpan = 5},
             .promptAt = PromptPlace::Above,
             .boldPrompt = true});
    const Field other[5] = {PER::OTHERALLERGY1, PER::OTHERALLERGY2, PER::OTHERALLERGY3,
                            PER::OTHERALLERGY4, PER::OTHERALLERGY5};
    // Each other-allergy entry holds 20 characters on its own row, level with the memo's span of
    // rows 1 to 5.
    for (int i = 0; i < 5; ++i)
        p.field({.prompt = QStringLiteral("Other Allergy %1").arg(i + 1),
                 .bind = ui::textBinder(other[i], 20),
                 .at = {.row = i + 1, .column = 0},
                 .promptAt = PromptPlace::None,
                 .widthDu = 90});
    p.text(QStringLiteral("Other Allergies may be allergies such as bee stings, animals (what "
                          "animal?), contact allergies (what substance?), etc."),
           {.row = 6, .column = 0, .columnSpan = 2}, TextStyle::Note);
    p.text(QStringLiteral("Other Conditions may be temporary ones such as a broken bone (what "
                          "bone?). Or the condition simply isn't covered on any other screen. "
                          "Please be as specific as possible."),
           {.row = 7, .column = 0, .columnSpan = 2}, TextStyle::Note);
    // Only the memo's column stretches, so the memo widens with the window while the allergy
    // entries keep 90 units.
    p.grid()->setColumnStretch(1, 1);
}

// Tab 7 holds ten immunization name and date pairs in two columns of five, plus a button that
// opens the immunization schedule.
void PersonForm::buildImmunizations() {
    ui::PageBuilder p(
        *m_form,
        page(QStringLiteral("7) Immunizations"),
             QStringLiteral("Don't forget to enter the dates (even an approximate date is better "
                            "than none).  Many immunizations need to be refreshed every few years. "
                            "Ask your doctor to review your Health Profile, and advise you on "
                            "updating your immunizations."),
             "syringe", QStringLiteral("immunizations")));
    // One unit of vertical spacing keeps the five rows tight.
    p.grid()->setVerticalSpacing(1);
    // Two columns of five, the schedule at their right.
    for (int column : {0, 2}) {
        // Each pair of columns, 0 to 1 and 2 to 3, gets its own name and date headings.
        p.text(QStringLiteral("Immunization Name"), {.row = 0, .column = column});
        p.text(QStringLiteral("Date of Immunization"), {.row = 0, .column = column + 1});
    }
    for (int i = 0; i < 10; ++i) {
        // The ten name fields and ten date fields are taken as consecutive indexes in the persons
        // table, so immunization i + 1 uses IMM1.index + i and IMMDATE1.index + i.
        const Field name{TableId::PersonsName, PER::IMM1.index + i};
        const Field date{TableId::PersonsName, PER::IMMDATE1.index + i};
        // The row is i % 5 + 1 and the name column is i / 5 * 2. For i = 7, the eighth
        // immunization lands on row 3, column 2, and its date goes in column 3.
        p.field({.prompt = QStringLiteral("Immunization %1").arg(i + 1),
                 .bind = ui::textBinder(name, 20),
                 .at = {.row = i % 5 + 1, .column = i / 5 * 2},
                 .promptAt = PromptPlace::None,
                 .widthDu = 80});
        p.field({.prompt = QStringLiteral("Immunization Date %1").arg(i + 1),
                 .bind = ui::dateBinder(date),
                 .at = {.row = i % 5 + 1, .column = i / 5 * 2 + 1, .align = Qt::AlignLeft},
                 .promptAt = PromptPlace::None});
    }
    const QString schedule =
        QStringLiteral("View CDC Immunization Schedule (Requires Adobe Acrobat Reader)");
    m_scheduleButton = ui::makeButton(p.body(), schedule, schedule, "scheduleButton");
    // The tip and text set by makeButton are cleared, and the caption moves into a wrapping label,
    // because a QPushButton's own text does not wrap.
    m_scheduleButton->setToolTip(QString());
    // The long caption wraps inside a button tall enough for all its lines.
    m_scheduleButton->setText(QString());
    auto* caption = new QLabel(schedule, m_scheduleButton);
    caption->setWordWrap(true);
    caption->setAlignment(Qt::AlignCenter);
    // The label is a child of the button and lets mouse events through, so a click on the caption
    // still presses the button.
    caption->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* inside = new QVBoxLayout(m_scheduleButton);
    const int pad = ui::dialogUnitsAcross(4);
    inside->setContentsMargins(pad, pad, pad, pad);
    inside->addWidget(caption);
    // The button is fixed at 100 dialog units wide. Its height is the caption's wrapped bounding
    // height inside that width minus padding, measured in a 1000-pixel-tall box, plus padding top
    // and bottom and two pixels.
    const int width = ui::dialogUnitsAcross(100);
    const QRect lines = caption->fontMetrics().boundingRect(
        QRect(0, 0, width - 2 * pad, 1000), Qt::TextWordWrap | Qt::AlignCenter, schedule);
    m_scheduleButton->setFixedSize(width, lines.height() + 2 * pad + 2);
    // The button spans the five immunization rows in column 4, aligned to the top; column 5 takes
    // the spare width.
    p.place(m_scheduleButton, {.row = 1, .column = 4, .rowSpan = 5, .align = Qt::AlignTop});
    // The button comes after the second immunization.
    QList<QWidget*> order = p.controls();
    // The button was placed last, so it is the last control. Moving it to index 4 puts it after
    // indexes 0 to 3, the first two name and date pairs.
    order.insert(4, order.takeLast());
    p.order(order);
    p.grid()->setColumnStretch(5, 1);
    p.grid()->setRowStretch(6, 1);
    QObject::connect(m_scheduleButton, &QPushButton::clicked, m_form, [this] { openSchedule(); });
}

// Tab 8 holds ten doctor visits, each a doctor combo, a visit date and a purpose, in two blocks of
// five. The doctors file and push-down buttons sit below.
void PersonForm::buildVisits() {
    ui::PageBuilder p(
        *m_form,
        page(QStringLiteral("8) Doctors Visits"),
             QStringLiteral("This will keep track of the last 10 doctors and dentists visits. "
                            "When the screen becomes full,  use the Push Down Button to move the "
                            "visits down one line, and free up a new line for use."),
             "chart", QStringLiteral("doctor visits")));
    p.grid()->setVerticalSpacing(1);
    // Two columns of five visits, the newest at the top left.
    for (int column : {0, 3}) {
        p.text(QStringLiteral("Doctor or DDS Name"), {.row = 0, .column = column}, TextStyle::Bold);
        p.text(QStringLiteral("Visit Date"), {.row = 0, .column = column + 1}, TextStyle::Bold);
        p.text(QStringLiteral("Purpose of Visit"), {.row = 0, .column = column + 2},
               TextStyle::Bold);
    }
    QWidget* names[10];
    QWidget* dates[10];
    QWidget* purposes[10];
    for (int i = 0; i < 10; ++i) {
        // The visit fields are consecutive indexes from DRVISITNAME1, DRVISITDATE1 and
        // DRVISITPURPOSE1, so visit i + 1 uses offset i in each.
        const Field name{TableId::PersonsName, PER::DRVISITNAME1.index + i};
        const Field date{TableId::PersonsName, PER::DRVISITDATE1.index + i};
        const Field purpose{TableId::PersonsName, PER::DRVISITPURPOSE1.index + i};
        // Every visit line gets its own combo over the doctors table. Each is kept in m_doctors at
        // its line number so the form's rules can reach line i.
        auto* combo = new ui::LookupCombo(m_form->context().table(TableId::Doctors),
                                          DOC::DOCTORSNAME, 50, p.body());
        m_doctors[std::size_t(i)] = combo;
        combo->view()->setMinimumWidth(ui::dialogUnitsAcross(200));
        // The row is i % 5 + 1 and the first column is i / 5 * 3. For i = 6, the seventh visit
        // sits on row 2, with name, date and purpose in columns 3, 4 and 5.
        names[i] = p.field(
            {.prompt = QStringLiteral("Doctor visit %1 name").arg(i + 1),
             .bind = [combo, name](const QString& prompt,
                                   QWidget*) { return ui::bindLookup(name, combo, prompt); },
             .at = {.row = i % 5 + 1, .column = i / 5 * 3},
             .promptAt = PromptPlace::None,
             .widthDu = 80});
        dates[i] =
            p.field({.prompt = QStringLiteral("Visit Date %1").arg(i + 1),
                     .bind = ui::dateBinder(date),
                     .at = {.row = i % 5 + 1, .column = i / 5 * 3 + 1, .align = Qt::AlignLeft},
                     .promptAt = PromptPlace::None});
        purposes[i] = p.field({.prompt = QStringLiteral("Purpose of Visit %1").arg(i + 1),
                               .bind = ui::textBinder(purpose, 50),
                               .at = {.row = i % 5 + 1, .column = i / 5 * 3 + 2},
                               .promptAt = PromptPlace::None,
                               .widthDu = 80});
        // Picking a doctor copies the doctor's name into that line's combo text, without cutting
        // it.
        combo->onPick = [combo](const Record& picked) {
            combo->setEditText(picked.text(DOC::DOCTORSNAME));
        };
        // i is captured by value, so each combo's add request tells addDoctor which line it came
        // from.
        combo->onAdd = [this, i](const QString& typed) { addDoctor(i, typed); };
    }
    m_doctorsButton = ui::makeButton(p.body(), QStringLiteral("Doctors File"),
                                     QStringLiteral("Doctors File"), "doctorsButton");
    // The "\n" in the tip splits it over two lines.
    m_pushDownButton = ui::makeButton(
        p.body(), QStringLiteral("Push Down Button"),
        QStringLiteral("Pushes all visits down one level and frees up\nthe top line for a "
                       "new visit.  Bottom line is deleted."),
        "pushDownButton");
    m_pushDownButton->setIcon(QIcon(picture("pushdown")));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_doctorsButton);
    buttons->addWidget(m_pushDownButton);
    buttons->addStretch();
    // The button row is row 6 and spans all six columns under both blocks. Columns 2 and 5, the
    // purposes, take the spare width, and row 7 takes the spare height.
    p.grid()->addLayout(buttons, 6, 0, 1, 6);
    p.grid()->setColumnStretch(2, 1);
    p.grid()->setColumnStretch(5, 1);
    p.grid()->setRowStretch(7, 1);

    // The first eight visits go name, date, purpose. Visits 9 and 10 go date and purpose before
    // name, with the doctors file button before the tenth name and the push-down button last.
    QList<QWidget*> order;
    for (int i = 0; i < 8; ++i)
        order << names[i] << dates[i] << purposes[i];
    order << dates[8] << purposes[8] << names[8] << dates[9] << purposes[9] << m_doctorsButton
          << names[9] << m_pushDownButton;
    p.order(order);
    QObject::connect(m_doctorsButton, &QPushButton::clicked, m_form,
                     [this] { startDoctorsList(); });
    QObject::connect(m_pushDownButton, &QPushButton::clicked, m_form, [this] { pushDown(); });
}

// Tabs 9 and 10 each hold a list of the current person's readings with insert, change and delete
// buttons, an information area and two report buttons.
void PersonForm::buildReadings() {
    ui::WindowContext& context = m_form->context();
    // The lists open in View mode only when the form itself was opened to view; otherwise they get
    // no preset request.
    const ui::Request mode =
        m_form->request() == ui::Request::View ? ui::Request::View : ui::Request::None;
    // With no AppState instance the person name is empty, just as for a person with no name.
    // orderFor then returns 1 when the name trims to empty, "  " included, and 0 otherwise. Entry
    // 0 of both orders lists is "By Person".
    auto personName = [] {
        return ui::AppState::instance() ? ui::AppState::instance()->personName() : QString();
    };
    // Order 1 (by person) while there is a current person; a blank name is
    // in no key by person, so order 2 lists the readings stored without one.
    auto orderFor = [personName] { return personName().trimmed().isEmpty() ? 1 : 0; };
    // through wraps a readings form procedure so that the list's form calls go through
    // m_form->callForm; the context and parent widget the list passes are ignored.
    auto through =
        [this](void (*procedure)(ui::WindowContext&, const ui::FormCall&, QWidget*, ui::FormDone)) {
            return [this, procedure](ui::WindowContext&, const ui::FormCall& call, QWidget*,
                                     ui::FormDone done) {
                // A reading added now would belong to nobody.
                if (call.request == ui::Request::Insert && !hasName())
                    return done(ui::Response::Cancelled);
                // Reached only when the request is not an insert or the person has a name; done is
                // moved on, so this lambda does not use it afterwards.
                m_form->callForm(procedure, call, std::move(done));
            };
        };
    using ui::ColumnFormat;
    using ui::ListColumn;
    const Qt::Alignment right = Qt::AlignRight;
    const Qt::Alignment left = Qt::AlignLeft;

    // Tab 9.
    auto bpPage = std::make_unique<ui::PageBuilder>(
        *m_form, page(QStringLiteral("9) Blood Pressure Monitoring"),
                      QStringLiteral("If you need to monitor your blood pressure, this will help "
                                     "you keep track. You  can keep track of as many measurements "
                                     "as you wish. Then whenever you visit the doctor, print out "
                                     "the Log report and take it with you."),
                      "heart", QStringLiteral("blood pressure monitoring")));
    QWidget* body = bpPage->body();
    // A shared builder for three-character number columns with left-aligned headers; only the
    // header text, width and value alignment differ between uses.
    auto number = [&](Field field, const QString& header, int widthDu, Qt::Alignment align) {
        return ListColumn{.field = field,
                          .header = header,
                          .widthDu = widthDu,
                          .maxChars = 3,
                          .format = ColumnFormat::Number,
                          .align = align,
                          .headerAlign = left};
    };
    // Both reading lists start with a 10-character date column and an 8-character time column,
    // with right-aligned values.
    auto dateAndTime = [&](Field date, Field time) {
        return QList<ListColumn>{
            {.field = date, .header = QStringLiteral("Date"), .widthDu = 40, .maxChars = 10,
             .format = ColumnFormat::Date, .align = right, .headerAlign = left},
            {.field = time, .header = QStringLiteral("Time"), .widthDu = 32, .maxChars = 8,
             .format = ColumnFormat::Time, .align = right, .headerAlign = left},
        };
    };
    // The blood pressure list shows only the rows whose BLO::byperson key matches the current
    // person's name. Its second order is the stored order. The select, view and sort-tab options
    // are all off.
    ui::ListDeclaration bp{
        .procedure = QStringLiteral("UpdatePersonsName.Bloodpre"),
        .caption = QStringLiteral("Blood Pressure"),
        .sizeDu = {},
        .helpTopic = QString(),
        .table = TableId::Bloodpre,
        .listStatus = QStringLiteral("Browsing Records"),
        .columns = dateAndTime(BLO::DATE, BLO::TIME) +
                   QList<ListColumn>{
                       number(BLO::SYSTOLIC, QStringLiteral("Systolic"), 35, right),
                       number(BLO::DIASTOLIC, QStringLiteral("Diastolic"), 31, right),
                       number(BLO::PULSE, QStringLiteral("Pulse"), 12, left),
                   },
        .orders = {{.tab = QStringLiteral("By Person"), .key = BLO::byperson},
                   {.tab = QStringLiteral("As Stored"),
                    .key = Key::storedOrder(TableId::Bloodpre)}},
        .selectButton = false,
        .form = through(&readings::UpdateBloodpre),
        .filter = ui::ListFilter{.key = BLO::byperson, .value = personName},
        .orderOnRefresh = orderFor,
        .sortTabs = false,
        .viewButton = false,
    };
    // The list is built with the mode worked out above, so a viewed person's readings open the
    // same way.
    m_bloodPressure = new ui::ListControl(context, std::move(bp), mode, m_form, body);
    m_bloodPressure->setObjectName(QStringLiteral("bloodPressureList"));
    m_bloodPressure->list()->view()->setAccessibleName(QStringLiteral("Blood Pressure Readings"));
    // The information area is read-only and takes no focus, so it only shows fixed text and is
    // skipped by keyboard movement.
    auto* info = new QPlainTextEdit(body);
    info->setObjectName(QStringLiteral("bloodPressureInfoTextEdit"));
    info->setAccessibleName(QStringLiteral("Blood pressure information"));
    info->setReadOnly(true);
    info->setFocusPolicy(Qt::NoFocus);
    info->setPlainText(QStringLiteral("Blood pressure is the force of blood against the walls of "
                                      "arteries. Blood pressure is recorded as two numbers, "
                                      "the systolic pressure (as the heart beats) over the "
                                      "diastolic pressure (as the heart relaxes between beats). "
                                      "The measurement is written one above or before the other, "
                                      "with the systolic number on top and the diastolic "
                                      "number on the bottom. For example, a blood pressure "
                                      "measurement of 120/80 mmHg (millimeters of mercury) is "
                                      "expressed verbally as \"120 over 80.\" Normal blood "
                                      "pressure is less than 120 mmHg systolic and less than 80 "
                                      "mmHg diastolic."));
    // Each report button calls a form rule with a flag: true for blood pressure in printLog and
    // openTrends, false for glucose.
    m_printBloodPressure =
        ui::makeButton(body, QStringLiteral("Print BP Log For Doctor"),
                       QStringLiteral("Print BP Log For Doctor"), "printBloodPressureButton");
    QObject::connect(m_printBloodPressure, &QPushButton::clicked, m_form,
                     [this] { printLog(true); });
    m_trendsBloodPressure =
        ui::makeButton(body, QStringLiteral("Trends..."),
                       QStringLiteral("Chart and statistics of the blood pressure readings"),
                       "bloodPressureTrendsButton");
    QObject::connect(m_trendsBloodPressure, &QPushButton::clicked, m_form,
                     [this] { openTrends(true); });
    {
        QGridLayout* grid = bpPage->grid();
        // The list is in column 0 and the information in column 1 on row 0. Row 1 holds the list's
        // command buttons under the list and the report buttons under the information.
        grid->addWidget(m_bloodPressure, 0, 0);
        grid->addWidget(info, 0, 1);
        auto* buttons = new QHBoxLayout;
        buttons->addWidget(m_bloodPressure->button(ui::ListCommand::Insert));
        buttons->addWidget(m_bloodPressure->button(ui::ListCommand::Change));
        buttons->addWidget(m_bloodPressure->button(ui::ListCommand::Delete));
        buttons->addStretch();
        grid->addLayout(buttons, 1, 0);
        // The readings' own reports under the information, so that the
        // page is no wider than before they came.
        auto* reports = new QHBoxLayout;
        reports->addStretch();
        reports->addWidget(m_trendsBloodPressure);
        reports->addWidget(m_printBloodPressure);
        grid->addLayout(reports, 1, 1);
        // Stretch factors of 3 and 2 give the list three fifths of the spare width.
        grid->setColumnStretch(0, 3);
        grid->setColumnStretch(1, 2);
        // The tab order goes from the list's view to its insert, change and delete buttons, then
        // trends and print.
        bpPage->order({m_bloodPressure->list()->view(),
                       m_bloodPressure->button(ui::ListCommand::Insert),
                       m_bloodPressure->button(ui::ListCommand::Change),
                       m_bloodPressure->button(ui::ListCommand::Delete), m_trendsBloodPressure,
                       m_printBloodPressure});
        // The blood pressure page's builder is destroyed here, before the glucose page's builder
        // is made.
        bpPage.reset();
    }

    // Tab 10.
    auto gluPage = std::make_unique<ui::PageBuilder>(
        *m_form, page(QStringLiteral("10) Blood Glucose Monitoring"),
                      QStringLiteral("If you need to monitor your blood glucose, this will help "
                                     "you keep track. You  can keep track of as many measurements "
                                     "as you wish. Then whenever you visit the doctor, print out "
                                     "the Log report and take it with you."),
                      "meter", QStringLiteral("blood glucose monitoring")));
    body = gluPage->body();
    const Qt::Alignment centre = Qt::AlignHCenter;
    // The reading column centres both its header and its values, unlike the right-aligned blood
    // pressure numbers.
    ListColumn reading = number(GLU::READING, QStringLiteral("Reading"), 35, centre);
    reading.headerAlign = centre;
    // In the unit the household reads glucose in; stored in mg/dL.
    if (const readings::GlucoseUnit unit = readings::readingSettings().unit;
        unit == readings::GlucoseUnit::MmolPerL) {
        // Only for mmol/L does the header gain the unit name and the shown text get converted; in
        // mg/dL the column shows the stored number through the default number format.
        reading.header = QStringLiteral("Reading ") + readings::unitName(unit);
        reading.numberText = [unit](double value) {
            // The stored value is first rounded to whole mg/dL, so 99.6 becomes 100 and goes
            // through glucoseText. Anything under 0.5 rounds to 0 and is shown as "0" without
            // conversion.
            const int mgPerDl = int(std::lround(value));
            return mgPerDl ? readings::glucoseText(mgPerDl, unit) : QStringLiteral("0");
        };
    }
    // The glucose list follows the blood pressure list's shape, but its second order is by date
    // rather than stored order, and a 35-character comment column follows the reading.
    ui::ListDeclaration glucose{
        .procedure = QStringLiteral("UpdatePersonsName.Glucose"),
        .caption = QStringLiteral("Blood Glucose"),
        .sizeDu = {},
        .helpTopic = QString(),
        .table = TableId::Glucose,
        .listStatus = QStringLiteral("Browsing Records"),
        .columns = dateAndTime(GLU::DATE, GLU::TIME) +
                   QList<ListColumn>{
                       reading,
                       {.field = GLU::COMMENT, .header = QStringLiteral("Comment"),
                        .widthDu = 140, .maxChars = 35, .format = ColumnFormat::Text,
                        .align = left, .headerAlign = left},
                   },
        .orders = {{.tab = QStringLiteral("By Person"), .key = GLU::byperson},
                   {.tab = QStringLiteral("By Date"), .key = GLU::ByDate}},
        .selectButton = false,
        .form = through(&readings::UpdateGlucose),
        .filter = ui::ListFilter{.key = GLU::byperson, .value = personName},
        .orderOnRefresh = orderFor,
        .sortTabs = false,
        .viewButton = false,
    };
    m_glucose = new ui::ListControl(context, std::move(glucose), mode, m_form, body);
    m_glucose->setObjectName(QStringLiteral("glucoseList"));
    m_glucose->list()->view()->setAccessibleName(QStringLiteral("Blood Glucose Readings"));
    m_printGlucose = ui::makeButton(body, QStringLiteral("Print Log For Doctor"),
                                    QStringLiteral("Print Log For Doctor"), "printGlucoseButton");
    QObject::connect(m_printGlucose, &QPushButton::clicked, m_form, [this] { printLog(false); });
    m_trendsGlucose =
        ui::makeButton(body, QStringLiteral("Trends..."),
                       QStringLiteral("Chart and statistics of the blood glucose readings"),
                       "glucoseTrendsButton");
    QObject::connect(m_trendsGlucose, &QPushButton::clicked, m_form, [this] { openTrends(false); });
    {
        QGridLayout* grid = gluPage->grid();
        // The list spans rows 0 and 1 so the two notes can stack beside it in column 1.
        grid->addWidget(m_glucose, 0, 0, 2, 1);
        gluPage->text(QStringLiteral("Blood Glucose Monitoring plays an important role in diabetes "
                                     "control. Keeping blood glucose levels close to normal can "
                                     "reduce the risk of diabetes complications by up to 60%."),
                      {.row = 0, .column = 1, .align = Qt::AlignTop}, TextStyle::Note);
        gluPage->text(
            QStringLiteral("Range from before-meal glucose levels of 70 to 130 milligrams "
                           "per deciliter (mg/dL); after-meal values of less than 180 "
                           "mg/dL. Values can vary depending on physical activity, "
                           "meals, and insulin administration."),
            {.row = 1, .column = 1, .align = Qt::AlignTop}, TextStyle::Note);
        grid->setRowStretch(1, 1); // the notes one below the other, at the top
        auto* buttons = new QHBoxLayout;
        buttons->addWidget(m_glucose->button(ui::ListCommand::Insert));
        buttons->addWidget(m_glucose->button(ui::ListCommand::Change));
        buttons->addWidget(m_glucose->button(ui::ListCommand::Delete));
        buttons->addStretch();
        // The command buttons go on row 2 under the list, and the report buttons go on the same
        // row under the notes.
        grid->addLayout(buttons, 2, 0);
        auto* reports = new QHBoxLayout;
        reports->addStretch();
        reports->addWidget(m_trendsGlucose);
        reports->addWidget(m_printGlucose);
        grid->addLayout(reports, 2, 1);
        grid->setColumnStretch(0, 3);
        grid->setColumnStretch(1, 2);
        gluPage->order({m_glucose->list()->view(), m_glucose->button(ui::ListCommand::Insert),
                        m_glucose->button(ui::ListCommand::Change),
                        m_glucose->button(ui::ListCommand::Delete), m_trendsGlucose,
                        m_printGlucose});
        // The glucose page's builder is released once the page is laid out, like the blood
        // pressure one.
        gluPage.reset();
    }
    // Whenever either list reports that its reading form is done, refreshReadings runs; with the
    // form window as context, these connections end when the window does.
    for (ui::ListControl* list : {m_bloodPressure, m_glucose})
        QObject::connect(list, &ui::ListControl::formDone, m_form, [this] { refreshReadings(); });
}

} // namespace kelvora::people
