// The person form's ten tabs: headings, guidance, prompts, entries, notes
// and pictures, in the tab order the user moves through them.
#include "PersonForm.h"

#include "readings/Readings.h"
#include "storage/Codec.h"
#include "storage/Fields.h"
#include "ui/AppState.h"
#include "ui/DialogUnits.h"
#include "ui/KeyboardNavigation.h"
#include "ui/StatusTexts.h"
#include "ui/form/LookupCombo.h"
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

namespace kelvora::people {

using namespace storage;

namespace {

QLabel* label(const QString& text, QWidget* parent, bool bold = false, int pointDelta = 0) {
    auto* l = new QLabel(text, parent);
    QFont f = l->font();
    f.setBold(bold);
    if (pointDelta)
        f.setPointSize(f.pointSize() + pointDelta);
    l->setFont(f);
    return l;
}

QLabel* note(const QString& text, QWidget* parent, bool bold = false) {
    QLabel* l = label(text, parent, bold);
    l->setWordWrap(true);
    return l;
}

// A tab: its bold heading, its guidance, a body for its controls and its
// picture at the lower right.
QWidget* addPage(QTabWidget* sheet, const QString& tab, const QString& guidance,
                 const char* picture, QWidget** body) {
    auto* page = new QWidget(sheet);
    auto* grid = new QGridLayout(page);
    grid->setContentsMargins(ui::dialogUnitsAcross(6), ui::dialogUnitsDown(4),
                             ui::dialogUnitsAcross(6), ui::dialogUnitsDown(4));
    grid->setVerticalSpacing(ui::dialogUnitsDown(2));
    const QString heading = tab.mid(tab.indexOf(QLatin1Char(')')) + 2);
    grid->addWidget(label(heading, page, true, 2), 0, 0, 1, 2);
    grid->addWidget(note(guidance, page), 1, 0, 1, 2);
    *body = new QWidget(page);
    grid->addWidget(*body, 2, 0);
    auto* image = new QLabel(page);
    image->setObjectName(QString::fromLatin1(picture) + QStringLiteral("Label"));
    const int side = ui::dialogUnitsAcross(56);
    image->setPixmap(QIcon(QStringLiteral(":/kelvora/people/%1.svg").arg(QLatin1String(picture)))
                         .pixmap(side, side));
    grid->addWidget(image, 2, 1, Qt::AlignRight | Qt::AlignBottom);
    grid->setColumnStretch(0, 1);
    grid->setRowStretch(2, 1);
    sheet->addTab(page, tab);
    return page;
}

QGridLayout* bodyGrid(QWidget* body) {
    auto* grid = new QGridLayout(body);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(ui::dialogUnitsAcross(4));
    grid->setVerticalSpacing(ui::dialogUnitsDown(2));
    return grid;
}

void chain(std::initializer_list<QWidget*> order) {
    QWidget* previous = nullptr;
    for (QWidget* w : order) {
        if (previous)
            QWidget::setTabOrder(previous, w);
        previous = w;
    }
}

QLineEdit* asEdit(QWidget* w) {
    return qobject_cast<QLineEdit*>(w);
}

} // namespace

void PersonForm::buildGeneral() {
    QWidget* body = nullptr;
    addPage(
        m_form->sheet(), QStringLiteral("1) General Information"),
        QStringLiteral(
            "This information will be included on your Health Profile. Please complete all fields. "
            "When you go to the doctor, take your Health Profile with you. It is a handy reference "
            "for "
            "completing paperwork, and may be handed to your Doctor for his/her review."),
        "planner", &body);
    QGridLayout* grid = bodyGrid(body);
    // Entries of a few characters keep their width; the rest grow with
    // the window.
    auto entry = [&](const ui::FieldBinding& b, int widthDu) {
        QWidget* w = m_form->bind(b);
        w->setMinimumWidth(ui::dialogUnitsAcross(widthDu));
        if (widthDu <= 30)
            w->setMaximumWidth(ui::dialogUnitsAcross(widthDu));
        return w;
    };
    auto prompt = [&](const QString& text, QWidget* buddy, int row, int column, bool bold = false) {
        QLabel* l = label(text, body, bold);
        l->setBuddy(buddy);
        grid->addWidget(l, row, column);
    };
    m_name = asEdit(entry(ui::bindText(PER::PERSONSNAME, 50, QStringLiteral("Name:"), body), 160));
    QWidget* street =
        entry(ui::bindText(PER::STREETADDRESS, 70, QStringLiteral("Street Address:"), body), 160);
    QWidget* city = entry(ui::bindText(PER::CITY, 30, QStringLiteral("City:"), body), 100);
    QWidget* state = entry(ui::bindText(PER::STATE, 2, QStringLiteral("State:"), body), 16);
    QWidget* zip = entry(ui::bindText(PER::ZIPCODE, 10, QStringLiteral("Zip Code:"), body), 44);
    QWidget* phone = entry(ui::bindPattern(PER::PHONENUMBER, QStringLiteral("(###) ###-####"),
                                           QStringLiteral("Phone Number:"), body),
                           60);
    m_birthDate =
        asEdit(entry(ui::bindDate(PER::BIRTHDATE, QStringLiteral("Birthdate:"), body), 50));
    m_age = asEdit(entry(ui::bindShownNumber(PER::AGE, 2, 6, QStringLiteral("Age:"), body), 30));
    QWidget* weight =
        entry(ui::bindWholeNumber(PER::WEIGHT, 3, QStringLiteral("Weight:"), body), 24);
    QWidget* height = entry(
        ui::bindPattern(PER::HEIGHT, QStringLiteral("#'##\""), QStringLiteral("Height:"), body),
        24);
    QWidget* email =
        entry(ui::bindText(PER::EMAILADDRESS, 59, QStringLiteral("Email Address:"), body), 160);
    QWidget* gender = m_form->bind(ui::bindOptions(
        PER::GENDER, QStringLiteral("Gender"), {QStringLiteral("M"), QStringLiteral("F")}, body));
    const ui::FieldBinding marital = ui::bindOptions(
        PER::MARITALSTATUS, QStringLiteral("Marital Status"),
        {QStringLiteral("Single"), QStringLiteral("Married"), QStringLiteral("Living w/Partner"),
         QStringLiteral("Divorced"), QStringLiteral("SurvivingSpouse")},
        body);
    m_form->bind(marital);
    m_survivingSpouse = qobject_cast<QAbstractButton*>(marital.historyControls.last());

    prompt(QStringLiteral("Name:"), m_name, 0, 0, true);
    grid->addWidget(m_name, 0, 1, 1, 3);
    grid->addWidget(label(QStringLiteral("*"), body, true, 6), 0, 4);
    prompt(QStringLiteral("Street Address:"), street, 1, 0);
    grid->addWidget(street, 1, 1, 1, 3);
    prompt(QStringLiteral("City:"), city, 2, 0);
    grid->addWidget(city, 2, 1, 1, 3);
    prompt(QStringLiteral("State:"), state, 3, 0);
    grid->addWidget(state, 3, 1, Qt::AlignLeft);
    prompt(QStringLiteral("Zip Code:"), zip, 3, 2);
    grid->addWidget(zip, 3, 3, Qt::AlignLeft);
    prompt(QStringLiteral("Phone Number:"), phone, 4, 0);
    grid->addWidget(phone, 4, 1, Qt::AlignLeft);
    prompt(QStringLiteral("Birthdate:"), m_birthDate, 5, 0);
    grid->addWidget(m_birthDate, 5, 1, Qt::AlignLeft);
    prompt(QStringLiteral("Age:"), m_age, 5, 2);
    grid->addWidget(m_age, 5, 3, Qt::AlignLeft);
    prompt(QStringLiteral("Weight:"), weight, 6, 0);
    grid->addWidget(weight, 6, 1, Qt::AlignLeft);
    prompt(QStringLiteral("Height:"), height, 6, 2);
    grid->addWidget(height, 6, 3, Qt::AlignLeft);
    prompt(QStringLiteral("Email Address:"), email, 7, 0);
    grid->addWidget(email, 7, 1, 1, 3);
    auto* groups = new QVBoxLayout;
    groups->addWidget(gender->parentWidget());
    groups->addWidget(marital.control->parentWidget());
    groups->addStretch();
    grid->addLayout(groups, 0, 5, 9, 1, Qt::AlignTop);
    grid->addWidget(label(QStringLiteral("* Required Entry"), body, true), 8, 0, 1, 2);
    grid->addWidget(
        note(QStringLiteral("Always keep a current copy of your Kelvora with your other "
                            "emergency-evacuation  documents."),
             body, true),
        9, 0, 1, 6);
    grid->setColumnStretch(3, 1);
    grid->setRowStretch(10, 1);

    QList<QWidget*> order{m_name,      street, city,  state,  zip,   phone,
                          m_birthDate, m_age,  email, weight, height};
    for (QObject* o : gender->parentWidget()->children())
        if (auto* w = qobject_cast<QRadioButton*>(o))
            order << w;
    for (QObject* o : marital.control->parentWidget()->children())
        if (auto* w = qobject_cast<QRadioButton*>(o))
            order << w;
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
    QObject::connect(m_name, &QLineEdit::editingFinished, m_form, [this] { nameAccepted(); });
    QObject::connect(m_birthDate, &QLineEdit::editingFinished, m_form,
                     [this] { birthDateAccepted(); });
}

void PersonForm::buildContacts() {
    QWidget* body = nullptr;
    addPage(m_form->sheet(), QStringLiteral("2) Emergency Contacts"),
            QStringLiteral(
                "The emergency contact information (and the Health Plan information) will be "
                "printed on "
                "your Health Profile.  Whenever you update this information, be sure to print new "
                "Kelvora."),
            "emergency", &body);
    QGridLayout* grid = bodyGrid(body);
    int row = 0;
    QList<QWidget*> order;
    auto add = [&](const QString& prompt, const ui::FieldBinding& b, int widthDu) {
        QWidget* w = m_form->bind(b);
        w->setMinimumWidth(ui::dialogUnitsAcross(widthDu));
        QLabel* l = label(prompt, body);
        l->setBuddy(w);
        grid->addWidget(l, row, 0);
        grid->addWidget(w, row, 1, Qt::AlignLeft);
        ++row;
        order << w;
        return w;
    };
    const QString phone = QStringLiteral("(###) ###-####");
    m_primaryContact = asEdit(add(
        QStringLiteral("Primary Contact Name:"),
        ui::bindText(PER::PRIMARYCONTACTNAME, 50, QStringLiteral("Primary Contact Name:"), body),
        160));
    add(QStringLiteral("Primary Contact Relationship:"),
        ui::bindText(PER::PRIMARYCONTACTRELATIONSHIP, 20,
                     QStringLiteral("Primary Contact Relationship:"), body),
        80);
    add(QStringLiteral("Primary Contact Phone:"),
        ui::bindPattern(PER::PRIMARYCONTACTPHONE, phone, QStringLiteral("Primary Contact Phone:"),
                        body),
        60);
    add(QStringLiteral("Secondary Contact Name:"),
        ui::bindText(PER::SECONDARYCONTACTNAME, 50, QStringLiteral("Secondary Contact Name:"),
                     body),
        160);
    add(QStringLiteral("Secondary Contact Phone:"),
        ui::bindPattern(PER::SECONDARYCONTACTPHONE, phone,
                        QStringLiteral("Secondary Contact Phone:"), body),
        60);
    add(QStringLiteral("Secondary Contact Relationship:"),
        ui::bindText(PER::SECONDARYCONTACTRELATIONSHIP, 20,
                     QStringLiteral("Secondary Contact Relationship:"), body),
        80);

    // The health plan: the entry shows the stored insurer; picking a plan
    // copies its name and number.
    m_plan =
        new ui::LookupCombo(m_form->context().table(TableId::PlanName), PLA::PLANNAME, 50, body);
    ui::FieldBinding plan =
        ui::bindLookup(PER::HEALTHINSURER, m_plan, QStringLiteral("Health Plan:"));
    m_plan->setObjectName(QStringLiteral("healthPlanComboBox"));
    m_plan->setMinimumWidth(ui::dialogUnitsAcross(140));
    m_plan->view()->setMinimumWidth(ui::dialogUnitsAcross(200));
    m_form->bind(plan);
    m_plansButton = new QPushButton(body);
    m_plansButton->setObjectName(QStringLiteral("plansButton"));
    m_plansButton->setIcon(QIcon(QStringLiteral(":/kelvora/people/plans.svg")));
    m_plansButton->setAccessibleName(QStringLiteral("Health Plans"));
    m_plansButton->setToolTip(QStringLiteral("Health Plans"));
    m_plansButton->setAutoDefault(false);
    QLabel* planLabel = label(QStringLiteral("Health Plan:"), body);
    planLabel->setBuddy(m_plan);
    grid->addWidget(planLabel, row, 0);
    auto* planRow = new QHBoxLayout;
    planRow->addWidget(m_plan);
    planRow->addWidget(m_plansButton);
    planRow->addStretch();
    grid->addLayout(planRow, row++, 1);
    order << m_plan << m_plansButton;
    m_groupNumber = asEdit(add(
        QStringLiteral("Group Plan Number:"),
        ui::bindText(PER::GROUPPLANNUMBER, 20, QStringLiteral("Group Plan Number:"), body), 80));
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(row, 1);
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);

    m_plan->onPick = [this](const Record& picked) {
        const QString name = cutToChars(picked.text(PLA::PLANNAME), 30);
        m_plan->setEditText(name);
        m_groupNumber->setText(cutToChars(picked.text(PLA::GROUP_ORPOLICYNUMBER), 20));
    };
    m_plan->onAdd = [this](const QString& typed) { addPlan(typed); };
    QObject::connect(m_plansButton, &QPushButton::clicked, m_form, [this] { startPlansList(); });
}

void PersonForm::buildConditions() {
    QWidget* body = nullptr;
    addPage(
        m_form->sheet(), QStringLiteral("3) Medical Conditions"),
        QStringLiteral(
            "These are very common conditions. If you have none of them, then check \"No Known "
            "Medical "
            "Conditions\".  If the condition you have is not on this list, then choose tab 6, and "
            "enter the condition there."),
        "examining", &body);
    QGridLayout* grid = bodyGrid(body);
    grid->setVerticalSpacing(0);
    struct Box {
        Field field;
        const char* text;
        const char* tip;
    };
    // Three columns of eleven, top to bottom.
    const Box boxes[33] = {
        {PER::ALZHEIMERSDISEASE, "Alzheimers Disease", nullptr},
        {PER::ANEMIA, "Anemia", nullptr},
        {PER::ANGINA, "Angina", nullptr},
        {PER::ARTHRITIS, "Arthritis", nullptr},
        {PER::ASTHMA, "Asthma", nullptr},
        {PER::ATRIALFIBRILATION, "Atrial Fibrilation", nullptr},
        {PER::AUTISM, "Autism", nullptr},
        {PER::AUTOIMMUNEDISORDER, "Auto Immune Disorder", nullptr},
        {PER::CHRONICOBSTRUCTIVEPULMONARYDISEASE, "COPD +",
         "Chronic Obstructive Pulmonary Disease"},
        {PER::CONGESTIVEHEARTFAILURE, "Congestive Heart Failure", nullptr},
        {PER::CORONARYARTERYDISEASE, "Coronary Artery Disease", nullptr},
        {PER::CYSTICFIBROSIS, "Cystic Fibrosis", nullptr},
        {PER::DIABETES, "Diabetes", nullptr},
        {PER::EMPHYSEMA, "Emphysema", nullptr},
        {PER::EPILEPSY, "Epilepsy", nullptr},
        {PER::GLAUCOMA, "Glaucoma", nullptr},
        {PER::HEARINGIMPAIRED, "Hearing Impaired", nullptr},
        {PER::HEADACHES, "Headaches +", "Migraines, cluster, etc."},
        {PER::HEMODIALYSIS, "Hemodialysis", nullptr},
        {PER::HEMOPHILIA_VWD_OTHERBLOODDISORDERS, "Hmph, VWD, OBD+",
         "Hemophilia, VWD, Other Blood Disorders"},
        {PER::HIV_AIDS, "HIV Aids", nullptr},
        {PER::HYPERTENSION, "Hypertension", nullptr},
        {PER::HYPOGLYCEMIA, "Hypoglycemia", nullptr},
        {PER::HYPOTHYROIDISM, "Hypothyroidism", nullptr},
        {PER::IMMUNOSUPRESSED, "Immunosupressed", nullptr},
        {PER::MALARIA, "Malaria", nullptr},
        {PER::MUSCULARDYSTROPHY, "Muscular Dystrophy", nullptr},
        {PER::MYOCARDIALINFARCTION, "Myocardial Infarction+", "Heart Attack"},
        {PER::ORGANTRANSPLANT, "Organ Transplant", nullptr},
        {PER::PULMONARYARTERIALHYPERTENSION, "Pulmonary Arterial Hypertension", nullptr},
        {PER::SEIZUREDISORDER, "Seizure Disorder", nullptr},
        {PER::STROKE, "Stroke", nullptr},
        {PER::NOKNOWNMEDICALCONDITIONS, "No Known Medical Conditions", nullptr},
    };
    QHash<int, QWidget*> byField;
    for (int i = 0; i < 33; ++i) {
        QWidget* box =
            m_form->bind(ui::bindCheck(boxes[i].field, QString::fromLatin1(boxes[i].text), body));
        if (boxes[i].tip)
            box->setToolTip(QString::fromLatin1(boxes[i].tip));
        grid->addWidget(box, i % 11, i / 11);
        byField.insert(boxes[i].field.index, box);
    }
    grid->addWidget(
        note(QStringLiteral("+ To see long name hold mouse pointer over short name."), body), 11, 0,
        1, 3);
    grid->setRowStretch(12, 1);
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
    for (int i = 1; i < 33; ++i)
        QWidget::setTabOrder(byField.value(order[i - 1].index), byField.value(order[i].index));
    m_firstCondition = byField.value(PER::ALZHEIMERSDISEASE.index);
    m_lastCondition = byField.value(PER::SEIZUREDISORDER.index);
}

void PersonForm::buildEquipment() {
    QWidget* body = nullptr;
    addPage(m_form->sheet(), QStringLiteral("4) Medical Equipment"),
            QStringLiteral("Medical devices can also include wheelchairs, hearing aids, etc.  If "
                           "you do not have room "
                           "for all of your devices, then use the \"Other\" space on tab 6."),
            "nurse", &body);
    QGridLayout* grid = bodyGrid(body);
    const QPair<Field, const char*> rows[] = {
        {PER::DEFIBRILLATOR, "Defibrillator:"},
        {PER::HEARTVALVEREPLACEMENT, "Heart Valve Replacement:"},
        {PER::IMPLANTEDMEDICALDEVICES, "Implanted Medical Devices:"},
        {PER::OXYGEN, "Oxygen:"},
        {PER::OTHER, "Other Device:"},
    };
    int row = 0;
    for (const auto& [field, text] : rows) {
        const QString prompt = QString::fromLatin1(text);
        QWidget* w = m_form->bind(ui::bindText(field, 60, prompt, body));
        QLabel* l = label(prompt, body);
        l->setBuddy(w);
        grid->addWidget(l, row, 0);
        grid->addWidget(w, row++, 1);
        if (field == PER::DEFIBRILLATOR)
            m_defibrillator = asEdit(w);
        if (field == PER::OTHER)
            m_otherDevice = asEdit(w);
    }
    grid->addWidget(
        note(QStringLiteral(
                 "When entering data for a device, please be as specific as possible.  Enter "
                 "the Make Model and Serial Number of the device, or in the case of Oxygen, "
                 "enter the mix and the type of mask used."),
             body),
        row, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(row + 1, 1);
}

void PersonForm::buildAllergies() {
    QWidget* body = nullptr;
    addPage(m_form->sheet(), QStringLiteral("5) Drug and Food Allergies"),
            QStringLiteral("Enter the name of the drugs and food that you are allergic to. Even if "
                           "it is somewhat minor "
                           "(such as \"lactose intolerance\" where milk products cause gastric "
                           "upsets) enter them.  "
                           "Details can be important during emergencies."),
            "germ", &body);
    QGridLayout* grid = bodyGrid(body);
    grid->addWidget(label(QStringLiteral("Food Allergies"), body, true), 0, 0);
    grid->addWidget(label(QStringLiteral("Drug Allergies"), body, true), 0, 1);
    const Field food[5] = {PER::FOODALLERGY1, PER::FOODALLERGY2, PER::FOODALLERGY3,
                           PER::FOODALLERGY4, PER::FOODALLERGY5};
    const Field drug[5] = {PER::DRUGALLERGY1, PER::DRUGALLERGY2, PER::DRUGALLERGY3,
                           PER::DRUGALLERGY4, PER::DRUGALLERGY5};
    QWidget* foods[5];
    QWidget* drugs[5];
    for (int i = 0; i < 5; ++i) {
        foods[i] = m_form->bind(
            ui::bindText(food[i], 20, QStringLiteral("Food Allergy %1").arg(i + 1), body));
        drugs[i] = m_form->bind(
            ui::bindText(drug[i], 20, QStringLiteral("Drug Allergy %1").arg(i + 1), body));
        foods[i]->setMinimumWidth(ui::dialogUnitsAcross(90));
        drugs[i]->setMinimumWidth(ui::dialogUnitsAcross(90));
        grid->addWidget(foods[i], i + 1, 0);
        grid->addWidget(drugs[i], i + 1, 1);
    }
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(6, 1);
    chain({foods[0], drugs[0], foods[1], foods[2], foods[3], foods[4], drugs[1], drugs[2], drugs[3],
           drugs[4]});
    m_food1 = asEdit(foods[0]);
    m_drug5 = asEdit(drugs[4]);
}

void PersonForm::buildOther() {
    QWidget* body = nullptr;
    addPage(m_form->sheet(), QStringLiteral("6) Other Allergies and Conditions"),
            QStringLiteral("Enter allergies that are not food or drugs, such as animals, plants, "
                           "etc. Use the Other "
                           "Conditions as you wish."),
            "cat", &body);
    QGridLayout* grid = bodyGrid(body);
    grid->addWidget(label(QStringLiteral("Other Allergies"), body, true), 0, 0);
    QLabel* memoLabel = label(QStringLiteral("Other Conditions"), body, true);
    grid->addWidget(memoLabel, 0, 1);
    m_otherConditions = qobject_cast<QPlainTextEdit*>(
        m_form->bind(ui::bindMemo(1000, QStringLiteral("Other Conditions"), body)));
    memoLabel->setBuddy(m_otherConditions);
    grid->addWidget(m_otherConditions, 1, 1, 5, 1);
    const Field other[5] = {PER::OTHERALLERGY1, PER::OTHERALLERGY2, PER::OTHERALLERGY3,
                            PER::OTHERALLERGY4, PER::OTHERALLERGY5};
    QWidget* previous = m_otherConditions;
    for (int i = 0; i < 5; ++i) {
        QWidget* w = m_form->bind(
            ui::bindText(other[i], 20, QStringLiteral("Other Allergy %1").arg(i + 1), body));
        w->setMinimumWidth(ui::dialogUnitsAcross(90));
        grid->addWidget(w, i + 1, 0);
        QWidget::setTabOrder(previous, w);
        previous = w;
    }
    m_other5 = asEdit(previous);
    grid->addWidget(
        note(QStringLiteral(
                 "Other Allergies may be allergies such as bee stings, animals (what animal?), "
                 "contact allergies (what substance?), etc."),
             body),
        6, 0);
    grid->addWidget(
        note(QStringLiteral(
                 "Other Conditions may be temporary ones such as a broken bone (what bone?). Or "
                 "the condition simply isn't covered on any other screen. Please be as specific "
                 "as possible."),
             body),
        6, 1);
    grid->setColumnStretch(1, 1);
}

void PersonForm::buildImmunizations() {
    QWidget* body = nullptr;
    addPage(
        m_form->sheet(), QStringLiteral("7) Immunizations"),
        QStringLiteral(
            "Don't forget to enter the dates (even an approximate date is better than none).  Many "
            "immunizations need to be refreshed every few years. Ask your doctor to review your "
            "Health "
            "Profile, and advise you on updating your immunizations."),
        "syringe", &body);
    QGridLayout* grid = bodyGrid(body);
    grid->setVerticalSpacing(1);
    grid->addWidget(label(QStringLiteral("Immunization Name"), body), 0, 0);
    grid->addWidget(label(QStringLiteral("Date of Immunization"), body), 0, 1);
    QList<QWidget*> order;
    for (int i = 0; i < 10; ++i) {
        const Field name{TableId::PersonsName, PER::IMM1.index + i};
        const Field date{TableId::PersonsName, PER::IMMDATE1.index + i};
        QWidget* n = m_form->bind(
            ui::bindText(name, 20, QStringLiteral("Immunization %1").arg(i + 1), body));
        QWidget* d = m_form->bind(
            ui::bindDate(date, QStringLiteral("Immunization Date %1").arg(i + 1), body));
        n->setMinimumWidth(ui::dialogUnitsAcross(90));
        d->setMinimumWidth(ui::dialogUnitsAcross(50));
        grid->addWidget(n, i + 1, 0);
        grid->addWidget(d, i + 1, 1);
        order << n << d;
        if (i == 0)
            m_immunization1 = asEdit(n);
        if (i == 9)
            m_immunizationDate10 = asEdit(d);
    }
    m_scheduleButton = ui::makeButton(
        body, QStringLiteral("View CDC Immunization Schedule (Requires Adobe Acrobat Reader)"),
        QStringLiteral("View CDC Immunization Schedule (Requires Adobe Acrobat Reader)"),
        "scheduleButton");
    m_scheduleButton->setToolTip(QString());
    m_scheduleButton->setMinimumHeight(ui::dialogUnitsDown(36));
    m_scheduleButton->setMaximumWidth(ui::dialogUnitsAcross(90));
    // The long caption wraps inside the tall button.
    m_scheduleButton->setText(QString());
    auto* caption =
        new QLabel(QStringLiteral("View CDC Immunization Schedule (Requires Adobe Acrobat Reader)"),
                   m_scheduleButton);
    caption->setWordWrap(true);
    caption->setAlignment(Qt::AlignCenter);
    caption->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* inside = new QVBoxLayout(m_scheduleButton);
    inside->addWidget(caption);
    grid->addWidget(m_scheduleButton, 1, 2, 4, 1, Qt::AlignTop);
    order.insert(4, m_scheduleButton);
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
    grid->setColumnStretch(3, 1);
    grid->setRowStretch(11, 1);
    QObject::connect(m_scheduleButton, &QPushButton::clicked, m_form, [this] { openSchedule(); });
}

void PersonForm::buildVisits() {
    QWidget* body = nullptr;
    addPage(m_form->sheet(), QStringLiteral("8) Doctors Visits"),
            QStringLiteral("This will keep track of the last 10 doctors and dentists visits. When "
                           "the screen becomes "
                           "full,  use the Push Down Button to move the visits down one line, and "
                           "free up a new line "
                           "for use."),
            "chart", &body);
    QGridLayout* grid = bodyGrid(body);
    grid->setVerticalSpacing(1);
    grid->addWidget(label(QStringLiteral("Doctor or DDS Name"), body, true), 0, 0);
    grid->addWidget(label(QStringLiteral("Visit Date"), body, true), 0, 1);
    grid->addWidget(label(QStringLiteral("Purpose of Visit"), body, true), 0, 2);
    QWidget* names[10];
    QWidget* dates[10];
    QWidget* purposes[10];
    for (int i = 0; i < 10; ++i) {
        const Field name{TableId::PersonsName, PER::DRVISITNAME1.index + i};
        const Field date{TableId::PersonsName, PER::DRVISITDATE1.index + i};
        const Field purpose{TableId::PersonsName, PER::DRVISITPURPOSE1.index + i};
        m_doctors[std::size_t(i)] = new ui::LookupCombo(m_form->context().table(TableId::Doctors),
                                                        DOC::DOCTORSNAME, 50, body);
        ui::LookupCombo* combo = m_doctors[std::size_t(i)];
        combo->view()->setMinimumWidth(ui::dialogUnitsAcross(200));
        names[i] = m_form->bind(
            ui::bindLookup(name, combo, QStringLiteral("Doctor visit %1 name").arg(i + 1)));
        dates[i] =
            m_form->bind(ui::bindDate(date, QStringLiteral("Visit Date %1").arg(i + 1), body));
        purposes[i] = m_form->bind(
            ui::bindText(purpose, 50, QStringLiteral("Purpose of Visit %1").arg(i + 1), body));
        names[i]->setMinimumWidth(ui::dialogUnitsAcross(110));
        dates[i]->setMinimumWidth(ui::dialogUnitsAcross(50));
        purposes[i]->setMinimumWidth(ui::dialogUnitsAcross(120));
        grid->addWidget(names[i], i + 1, 0);
        grid->addWidget(dates[i], i + 1, 1);
        grid->addWidget(purposes[i], i + 1, 2);
        combo->onPick = [combo](const Record& picked) {
            combo->setEditText(picked.text(DOC::DOCTORSNAME));
        };
        combo->onAdd = [this, i](const QString& typed) { addDoctor(i, typed); };
    }
    m_doctorsButton = ui::makeButton(body, QStringLiteral("Doctors File"),
                                     QStringLiteral("Doctors File"), "doctorsButton");
    m_pushDownButton = ui::makeButton(
        body, QStringLiteral("Push Down Button"),
        QStringLiteral("Pushes all visits down one level and frees up\nthe top line for a "
                       "new visit.  Bottom line is deleted."),
        "pushDownButton");
    m_pushDownButton->setIcon(QIcon(QStringLiteral(":/kelvora/people/pushdown.svg")));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_doctorsButton);
    buttons->addWidget(m_pushDownButton);
    buttons->addStretch();
    grid->addLayout(buttons, 11, 0, 1, 3);
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(12, 1);

    QList<QWidget*> order;
    for (int i = 0; i < 8; ++i)
        order << names[i] << dates[i] << purposes[i];
    order << dates[8] << purposes[8] << names[8] << dates[9] << purposes[9] << m_doctorsButton
          << names[9] << m_pushDownButton;
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
    QObject::connect(m_doctorsButton, &QPushButton::clicked, m_form,
                     [this] { startDoctorsList(); });
    QObject::connect(m_pushDownButton, &QPushButton::clicked, m_form, [this] { pushDown(); });
}

void PersonForm::buildReadings() {
    ui::ThreadContext& context = m_form->context();
    const ui::Request mode =
        m_form->request() == ui::Request::View ? ui::Request::View : ui::Request::None;
    auto personName = [] {
        return ui::AppState::instance() ? ui::AppState::instance()->personName() : QString();
    };
    // Order 1 (by person) while there is a current person; a blank name is
    // in no key by person, so order 2 lists the readings stored without one.
    auto orderFor = [personName] { return personName().trimmed().isEmpty() ? 1 : 0; };
    auto through =
        [this](void (*procedure)(ui::ThreadContext&, const ui::FormCall&, QWidget*, ui::FormDone)) {
            return [this, procedure](ui::ThreadContext&, const ui::FormCall& call, QWidget*,
                                     ui::FormDone done) {
                m_form->callForm(procedure, call, std::move(done));
            };
        };
    using ui::ColumnFormat;
    using ui::ListColumn;
    const Qt::Alignment right = Qt::AlignRight;
    const Qt::Alignment left = Qt::AlignLeft;

    // Tab 9.
    QWidget* body = nullptr;
    addPage(m_form->sheet(), QStringLiteral("9) Blood Pressure Monitoring"),
            QStringLiteral("If you need to monitor your blood pressure, this will help you keep "
                           "track. You  can keep "
                           "track of as many measurements as you wish. Then whenever you visit the "
                           "doctor, print out "
                           "the Log report and take it with you."),
            "heart", &body);
    ui::ListDeclaration bp{
        QStringLiteral("UpdatePersonsName.Bloodpre"),
        QStringLiteral("Blood Pressure"),
        {},
        QString(),
        TableId::Bloodpre,
        QStringLiteral("Browsing Records"),
        {
            ListColumn{BLO::DATE, QStringLiteral("Date"), 40, 10, ColumnFormat::Date, right, 0,
                       left},
            ListColumn{BLO::TIME, QStringLiteral("Time"), 32, 8, ColumnFormat::Time, right, 0,
                       left},
            ListColumn{BLO::SYSTOLIC, QStringLiteral("Systolic"), 35, 3, ColumnFormat::Number,
                       right, 0, left},
            ListColumn{BLO::DIASTOLIC, QStringLiteral("Diastolic"), 31, 3, ColumnFormat::Number,
                       right, 0, left},
            ListColumn{BLO::PULSE, QStringLiteral("Pulse"), 12, 3, ColumnFormat::Number, left, 0,
                       left},
        },
        {{QStringLiteral("By Person"), BLO::byperson},
         {QStringLiteral("As Stored"), Key::storedOrder(TableId::Bloodpre)}},
        false,
        through(&readings::UpdateBloodpre),
        ui::ListFilter{BLO::byperson, personName},
        orderFor,
        false,
        false,
    };
    m_bloodPressure = new ui::ListControl(context, std::move(bp), mode, m_form, body);
    m_bloodPressure->setObjectName(QStringLiteral("bloodPressureList"));
    m_bloodPressure->list()->view()->setAccessibleName(QStringLiteral("Blood Pressure Readings"));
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
    m_printBloodPressure =
        ui::makeButton(body, QStringLiteral("Print BP Log For Doctor"),
                       QStringLiteral("Print BP Log For Doctor"), "printBloodPressureButton");
    QObject::connect(m_printBloodPressure, &QPushButton::clicked, m_form,
                     [this] { printLog(true); });
    {
        QGridLayout* grid = bodyGrid(body);
        grid->addWidget(m_bloodPressure, 0, 0);
        grid->addWidget(info, 0, 1);
        auto* buttons = new QHBoxLayout;
        buttons->addWidget(m_bloodPressure->button("insertButton"));
        buttons->addWidget(m_bloodPressure->button("changeButton"));
        buttons->addWidget(m_bloodPressure->button("deleteButton"));
        buttons->addStretch();
        buttons->addWidget(m_printBloodPressure);
        grid->addLayout(buttons, 1, 0, 1, 2);
        grid->setColumnStretch(0, 3);
        grid->setColumnStretch(1, 2);
        chain({m_bloodPressure->list()->view(), m_bloodPressure->button("insertButton"),
               m_bloodPressure->button("changeButton"), m_bloodPressure->button("deleteButton"),
               m_printBloodPressure});
    }

    // Tab 10.
    addPage(m_form->sheet(), QStringLiteral("10) Blood Glucose Monitoring"),
            QStringLiteral("If you need to monitor your blood glucose, this will help you keep "
                           "track. You  can keep "
                           "track of as many measurements as you wish. Then whenever you visit the "
                           "doctor, print out "
                           "the Log report and take it with you."),
            "meter", &body);
    const Qt::Alignment centre = Qt::AlignHCenter;
    ui::ListDeclaration glucose{
        QStringLiteral("UpdatePersonsName.Glucose"),
        QStringLiteral("Blood Glucose"),
        {},
        QString(),
        TableId::Glucose,
        QStringLiteral("Browsing Records"),
        {
            ListColumn{GLU::DATE, QStringLiteral("Date"), 40, 10, ColumnFormat::Date, right, 0,
                       left},
            ListColumn{GLU::TIME, QStringLiteral("Time"), 32, 8, ColumnFormat::Time, right, 0,
                       left},
            ListColumn{GLU::READING, QStringLiteral("Reading"), 35, 3, ColumnFormat::Number, centre,
                       0, centre},
            ListColumn{GLU::COMMENT, QStringLiteral("Comment"), 140, 35, ColumnFormat::Text, left,
                       0, left},
        },
        {{QStringLiteral("By Person"), GLU::byperson}, {QStringLiteral("By Date"), GLU::ByDate}},
        false,
        through(&readings::UpdateGlucose),
        ui::ListFilter{GLU::byperson, personName},
        orderFor,
        false,
        false,
    };
    m_glucose = new ui::ListControl(context, std::move(glucose), mode, m_form, body);
    m_glucose->setObjectName(QStringLiteral("glucoseList"));
    m_glucose->list()->view()->setAccessibleName(QStringLiteral("Blood Glucose Readings"));
    m_printGlucose = ui::makeButton(body, QStringLiteral("Print Log For Doctor"),
                                    QStringLiteral("Print Log For Doctor"), "printGlucoseButton");
    QObject::connect(m_printGlucose, &QPushButton::clicked, m_form, [this] { printLog(false); });
    {
        QGridLayout* grid = bodyGrid(body);
        grid->addWidget(m_glucose, 0, 0, 2, 1);
        grid->addWidget(
            note(QStringLiteral(
                     "Blood Glucose Monitoring plays an important role in diabetes control. "
                     "Keeping blood glucose levels close to normal can reduce the risk of "
                     "diabetes complications by up to 60%."),
                 body),
            0, 1, Qt::AlignTop);
        grid->addWidget(
            note(QStringLiteral(
                     "Range from before-meal glucose levels of 70 to 130 milligrams per deciliter "
                     "(mg/dL); after-meal values of less than 180 mg/dL. Values can vary "
                     "depending on physical activity, meals, and insulin administration."),
                 body),
            1, 1, Qt::AlignTop);
        grid->setRowStretch(1, 1); // the notes one below the other, at the top
        auto* buttons = new QHBoxLayout;
        buttons->addWidget(m_glucose->button("insertButton"));
        buttons->addWidget(m_glucose->button("changeButton"));
        buttons->addWidget(m_glucose->button("deleteButton"));
        buttons->addStretch();
        buttons->addWidget(m_printGlucose);
        grid->addLayout(buttons, 2, 0, 1, 2);
        grid->setColumnStretch(0, 3);
        grid->setColumnStretch(1, 2);
        chain({m_glucose->list()->view(), m_glucose->button("insertButton"),
               m_glucose->button("changeButton"), m_glucose->button("deleteButton"),
               m_printGlucose});
    }
    for (ui::ListControl* list : {m_bloodPressure, m_glucose})
        QObject::connect(list, &ui::ListControl::formDone, m_form, [this] { refreshReadings(); });
}

void PersonForm::addTabPairs() {
    ui::KeyboardNavigation* nav = ui::KeyboardNavigation::of(m_form);
    if (!nav)
        return;
    nav->addTabPair(m_survivingSpouse, m_primaryContact);
    nav->addTabPair(m_groupNumber, m_firstCondition);
    nav->addTabPair(m_lastCondition, m_defibrillator);
    nav->addTabPair(m_otherDevice, m_food1);
    nav->addTabPair(m_drug5, m_otherConditions);
    nav->addTabPair(m_other5, m_immunization1);
    nav->addTabPair(m_immunizationDate10, m_doctors[0]);
    nav->addTabPair(m_pushDownButton, m_bloodPressure->list()->view());
    nav->addTabPair(m_printBloodPressure, m_glucose->list()->view());
    nav->addTabPair(m_printGlucose, m_printProfile);
}

} // namespace kelvora::people
