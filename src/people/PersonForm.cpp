// The person form's rules: the current person, the age, the health plan and
// doctor lists, the push-down of visits, the update stamp, and the readings
// carried along when a person is renamed.
#include "PersonForm.h"

#include "Age.h"
#include "HealthProfile.h"
#include "People.h"

#include "medications/Medications.h"
#include "DoctorSummary.h"
#include "platform/Shell.h"

#include "readings/ReadingsReports.h"
#include "readings/TrendsWindow.h"
#include "reference/Reference.h"
#include "storage/Codec.h"
#include "storage/Fields.h"
#include "storage/KeyReader.h"
#include "storage/TableManager.h"
#include "ui/AppState.h"
#include "ui/Formats.h"
#include "ui/KeyboardNavigation.h"
#include "ui/Now.h"
#include "ui/StatusTexts.h"
#include "ui/form/LookupCombo.h"
#include "ui/list/ListControl.h"

#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kelvora::people {

using namespace storage;

namespace {

// The tables the form reads besides the person's own.
constexpr TableId OtherTables[] = {TableId::PlanName, TableId::Doctors, TableId::Bloodpre,
                                   TableId::Glucose};

// The fields whose change sets the update stamp: everything but the age,
// weight, height, marital status, the doctor visits and the stamp itself.
bool watched(int field) {
    return field != PER::AGE.index && field != PER::DATEUPDATED.index &&
           field != PER::TIMEUPDATED.index &&
           (field < PER::DRVISITNAME1.index || field > PER::MARITALSTATUS.index);
}

void setPersonName(const QString& name) {
    if (ui::AppState* state = ui::AppState::instance())
        state->setPersonName(name);
}

// A person's name as a reading's link keeps it, as the key compares it.
QVariant linkOf(TableId readings, const QString& name) {
    Record probe(readings);
    const Field link = readings == TableId::Bloodpre ? BLO::PERSONNAME : GLU::PERSONNAME;
    probe.setText(link, name);
    return probe.keyValue(KeyComponent{link.index});
}

Key byPerson(TableId readings) {
    return readings == TableId::Bloodpre ? BLO::byperson : GLU::byperson;
}

} // namespace

PersonForm::PersonForm()
    : m_snapshot(TableId::PersonsName) {}

PersonForm::~PersonForm() = default;

void PersonForm::build(ui::FormWindow& form) {
    m_form = &form;
    for (TableId t : OtherTables)
        form.context().relation(t).open();
    buildGeneral();
    buildContacts();
    buildConditions();
    buildEquipment();
    buildAllergies();
    buildOther();
    buildImmunizations();
    buildVisits();
    buildReadings();
}

QWidget* PersonForm::leftOfButtons(ui::FormWindow& form) {
    // The profile and the doctor's summary, and the person's medications and
    // family history (each a list of its own): two rows, since four buttons
    // side by side widen the form past small screens.
    auto* row = new QWidget(&form);
    auto* buttons = new QGridLayout(row);
    buttons->setContentsMargins(0, 0, 0, 0);
    m_printProfile = ui::makeButton(row, QStringLiteral("&Print Health Profile"),
                                    QStringLiteral("Print information"), "printProfileButton");
    m_printProfile->setIcon(QIcon(QStringLiteral(":/kelvora/people/print.svg")));
    QObject::connect(m_printProfile, &QPushButton::clicked, &form, [this] { printProfile(); });
    m_printSummary = ui::makeButton(row, QStringLiteral("&Summary for the Doctor"),
                                    QStringLiteral("Print a summary of this person and the last "
                                                   "90 days of readings for the doctor"),
                                    "doctorSummaryButton");
    QObject::connect(m_printSummary, &QPushButton::clicked, &form, [this] { printSummary(); });
    m_medicationsButton =
        ui::makeButton(row, QStringLiteral("Medications..."),
                       QStringLiteral("The person's prescriptions"), "medicationsButton");
    m_familyButton =
        ui::makeButton(row, QStringLiteral("Family History..."),
                       QStringLiteral("Illnesses in the person's family"), "familyHistoryButton");
    buttons->addWidget(m_printProfile, 0, 0);
    buttons->addWidget(m_medicationsButton, 0, 1);
    buttons->addWidget(m_printSummary, 1, 0);
    buttons->addWidget(m_familyButton, 1, 1);
    QObject::connect(m_medicationsButton, &QPushButton::clicked, &form,
                     [this] { openPersonsList(true); });
    QObject::connect(m_familyButton, &QPushButton::clicked, &form,
                     [this] { openPersonsList(false); });
    return row;
}

// The lists run on contexts of their own, for the name the form shows.
void PersonForm::openPersonsList(bool medications) {
    m_form->copyToBuffer();
    const QString name = m_form->record().text(PER::PERSONSNAME).trimmed();
    if (name.isEmpty())
        return;
    if (medications)
        medications::startBrowsePrescripts(name);
    else
        medications::startBrowseFamilyHistory(name);
    m_form->redisplay();
    refreshReadings();
}

QWidget* PersonForm::rightOfButtons(ui::FormWindow& form) {
    auto* stamp = new QWidget(&form);
    // Each prompt stays beside its value however wide the window grows.
    stamp->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    // One row, prompt beside value, to leave the height to the pages.
    auto* grid = new QGridLayout(stamp);
    grid->setContentsMargins(0, 0, 0, 0);
    ui::FieldBinding date = ui::bindDate(PER::DATEUPDATED, QStringLiteral("Date Updated:"), stamp);
    ui::FieldBinding time = ui::bindTime(PER::TIMEUPDATED, QStringLiteral("Time Updated:"), stamp);
    int row = 0;
    for (ui::FieldBinding* b : {&date, &time}) {
        auto* edit = qobject_cast<QLineEdit*>(b->control);
        edit->setReadOnly(true); // set by the form, never typed
        edit->setFocusPolicy(Qt::NoFocus);
        b->history = false;
        form.bind(*b);
        grid->addWidget(
            new QLabel(row ? QStringLiteral("Time Updated:") : QStringLiteral("Date Updated:"),
                       stamp),
            0, 2 * row);
        grid->addWidget(edit, 0, 2 * row + 1);
        ++row;
    }
    return stamp;
}

void PersonForm::opened(ui::FormWindow& form) {
    if (form.request() == ui::Request::View)
        for (QPushButton* b :
             {m_plansButton, m_scheduleButton, m_doctorsButton, m_pushDownButton,
              m_printBloodPressure, m_printGlucose, m_printProfile, m_printSummary,
              m_medicationsButton, m_familyButton})
            b->setEnabled(false);
    // The snapshot that decides the update stamp, and the current person.
    m_snapshot = form.record();
    m_memoCopy = form.record().memo();
    setPersonName(form.record().text(PER::PERSONSNAME));
    refreshReadings();
}

void PersonForm::refreshReadings() {
    m_bloodPressure->refresh();
    m_glucose->refresh();
    if (m_trends)
        m_trends->reload();
}

void PersonForm::nameAccepted() {
    const QString name = m_name->text();
    if (name.trimmed().isEmpty())
        return;
    setPersonName(name);
    if (m_trends)
        m_trends->setPerson(name);
    refreshReadings();
}

// The age follows a birth date entered again. Whether the entry was typed
// into is asked of the entry and of the record: whatever else acts on the
// entry when it is left (reformatting it) must not hide the change.
void PersonForm::birthDateAccepted() {
    const int birth = ui::parseDate(m_birthDate->text());
    const bool typed = m_birthDate->isModified();
    m_birthDate->setModified(false);
    if (birth < 0 || (!typed && birth == m_form->record().date(PER::BIRTHDATE)))
        return;
    const Age age = ageOn(dateFromNumber(birth), ui::now().date());
    m_form->copyToBuffer();
    m_form->record().setNumber(PER::AGE, age.value);
    m_form->redisplay();
}

void PersonForm::addPlan(const QString& typed) {
    m_form->callForm(
        &reference::UpdatePlanName,
        ui::FormCall(ui::Request::Insert, [typed](Record& r) { r.setText(PLA::PLANNAME, typed); }),
        [this, typed](ui::Response response) {
            m_plan->reload();
            if (response == ui::Response::Completed)
                m_plan->pick(cutToChars(typed, 50));
            else
                m_plan->setEditText(typed);
        });
}

void PersonForm::addDoctor(int line, const QString& typed) {
    m_form->callForm(&reference::UpdateDoctors,
                     ui::FormCall(ui::Request::Insert,
                                  [typed](Record& r) { r.setText(DOC::DOCTORSNAME, typed); }),
                     [this, line, typed](ui::Response) {
                         for (ui::LookupCombo* combo : m_doctors) {
                             const QString text = combo->currentText();
                             combo->reload();
                             combo->setEditText(text);
                         }
                         m_doctors[std::size_t(line)]->setEditText(typed);
                     });
}

void PersonForm::startPlansList() {
    m_form->copyToBuffer();
    ui::startWindowOnNewContext(
        [](ui::WindowContext& context) { return reference::BrowsePlanName(context); });
    m_plan->reload();
    m_form->redisplay();
    refreshReadings();
}

void PersonForm::startDoctorsList() {
    m_form->copyToBuffer();
    ui::startWindowOnNewContext(
        [](ui::WindowContext& context) { return reference::BrowseDoctors(context); });
    m_form->redisplay();
    refreshReadings();
}

// The schedule document in the working folder, in the system's viewer;
// nothing is shown when it cannot be opened.
void PersonForm::openSchedule() {
    m_form->copyToBuffer();
    if (platform::Shell* shell =
            ui::AppState::instance() ? ui::AppState::instance()->shell() : nullptr)
        shell->open(QDir::current().filePath(QStringLiteral("IZSchedule_2006.pdf")));
    m_form->redisplay();
    refreshReadings();
}

// The stored person of this name, on the form's own context; what the form
// holds unsaved is its own and stays as it is.
void PersonForm::printProfile() {
    m_form->copyToBuffer();
    m_form->context().buffer(TableId::PersonsName) = m_form->record();
    profile(m_form->context());
}

bool PersonForm::hasName() {
    const ui::AppState* state = ui::AppState::instance();
    if (state && !state->personName().trimmed().isEmpty())
        return true;
    ui::ShownMessage notice;
    notice.number = NameFirstNotice;
    notice.level = ui::MessageLevel::Notice;
    notice.title = QStringLiteral("Name Needed");
    notice.text = QStringLiteral("Enter the person's name on tab 1 first: readings are kept "
                                 "under the person's name.");
    notice.buttons = {ui::Answer::Ok};
    m_form->context().ask(notice);
    return false;
}

// The logs run on contexts of their own and read the current person.
void PersonForm::printLog(bool bloodPressure) {
    m_form->copyToBuffer();
    if (!hasName())
        return;
    if (bloodPressure)
        readings::startBpaverages();
    else
        readings::startGlucreport();
    m_form->redisplay();
    refreshReadings();
}

// Like the profile: the person as the form holds it, on the form's context.
void PersonForm::printSummary() {
    m_form->copyToBuffer();
    if (!hasName())
        return;
    m_form->context().buffer(TableId::PersonsName) = m_form->record();
    doctorSummary(m_form->context());
}

// One trends window for the form: a second press brings it forward.
void PersonForm::openTrends(bool bloodPressure) {
    m_form->copyToBuffer();
    if (!hasName())
        return;
    const auto kind =
        bloodPressure ? readings::TrendKind::BloodPressure : readings::TrendKind::Glucose;
    if (m_trends) {
        m_trends->setKind(kind);
        ui::WindowHost::activate(m_trends);
        return;
    }
    m_trends = readings::startTrends(kind, ui::AppState::instance()->personName());
}

void PersonForm::pushDown() {
    ui::ShownMessage question;
    question.number = PushDownQuestion;
    question.level = ui::MessageLevel::Question;
    question.title = QStringLiteral("Push Down?");
    question.text = QStringLiteral("This will push down all visits by one line, and DELETE the "
                                   "last line.\nDo you wish to proceed?");
    question.buttons = {ui::Answer::Yes, ui::Answer::No};
    question.defaultButton = ui::Answer::No;
    question.warning = true;
    if (m_form->context().ask(question) != ui::Answer::Yes)
        return;
    m_form->copyToBuffer();
    Record& r = m_form->record();
    for (int line = 9; line >= 1; --line) {
        r.setText(Field{TableId::PersonsName, PER::DRVISITNAME1.index + line},
                  r.text(Field{TableId::PersonsName, PER::DRVISITNAME1.index + line - 1}));
        r.setDate(Field{TableId::PersonsName, PER::DRVISITDATE1.index + line},
                  r.date(Field{TableId::PersonsName, PER::DRVISITDATE1.index + line - 1}));
        r.setText(Field{TableId::PersonsName, PER::DRVISITPURPOSE1.index + line},
                  r.text(Field{TableId::PersonsName, PER::DRVISITPURPOSE1.index + line - 1}));
    }
    r.setText(PER::DRVISITNAME1, QString());
    r.setDate(PER::DRVISITDATE1, 0);
    r.setText(PER::DRVISITPURPOSE1, QString());
    const QDateTime now = ui::now();
    r.setDate(PER::DATEUPDATED, dateNumber(now.date()));
    r.setTime(PER::TIMEUPDATED, timeNumber(now.time()));
    m_form->redisplay();
}

bool PersonForm::changedSinceSnapshot(const Record& record) const {
    for (int f = 0; f < int(record.def().fields.size()); ++f)
        if (watched(f) && record.text(Field{TableId::PersonsName, f}) !=
                              m_snapshot.text(Field{TableId::PersonsName, f}))
            return true;
    return record.memo() != m_memoCopy;
}

bool PersonForm::beforeWrite(ui::FormWindow& form, Record& record) {
    if (changedSinceSnapshot(record)) {
        const QDateTime now = ui::now();
        record.setDate(PER::DATEUPDATED, dateNumber(now.date()));
        record.setTime(PER::TIMEUPDATED, timeNumber(now.time()));
    }
    // Emptied now: should the write be refused, the next OK stamps again.
    m_snapshot.clear();
    m_memoCopy.clear();
    setPersonName(QString());

    // A renamed person's readings would stay under the old name, out of
    // sight: offer to carry them along, unless someone else still has it.
    m_carryReadings = false;
    m_oldName = form.read().record.text(PER::PERSONSNAME);
    const QString newName = record.text(PER::PERSONSNAME);
    if (form.request() != ui::Request::Change || m_oldName.trimmed().isEmpty())
        return true;
    bool differs = false;
    bool stored = false;
    ui::WindowContext& context = form.context();
    for (TableId t : {TableId::Bloodpre, TableId::Glucose}) {
        if (linkOf(t, m_oldName) == linkOf(t, newName))
            continue;
        differs = true;
        KeyReader reader(context.table(t), byPerson(t));
        reader.setFilter(byPerson(t), linkOf(t, m_oldName));
        reader.setToStart();
        stored = stored || reader.next();
    }
    // Prescriptions and family history keep the name at widths of their own.
    Record before(TableId::PersonsName);
    Record after(TableId::PersonsName);
    before.setText(PER::PERSONSNAME, m_oldName);
    after.setText(PER::PERSONSNAME, newName);
    const KeyComponent name{PER::PERSONSNAME.index};
    differs = differs || before.keyValue(name) != after.keyValue(name);
    stored = stored || medications::anyStoredFor(context, m_oldName);
    if (!differs || !stored)
        return true;
    // Another person whose name gives the same link shares those readings.
    // Every person is looked at: in the language's order, names that share
    // a link need not stand together (one differing by an accent past the
    // link's end can sort between them), and a household is small.
    KeyReader people(context.table(TableId::PersonsName), PER::ByName);
    people.setToStart();
    const QVariant oldLink = linkOf(TableId::Bloodpre, m_oldName);
    while (people.next()) {
        const Record& other = context.buffer(TableId::PersonsName);
        if (linkOf(TableId::Bloodpre, other.text(PER::PERSONSNAME)) == oldLink &&
            context.table(TableId::PersonsName).position() != form.read().position)
            return true;
    }
    ui::ShownMessage question;
    question.number = CarryReadingsQuestion;
    question.level = ui::MessageLevel::Question;
    question.title = QStringLiteral("Person Renamed");
    question.text =
        QStringLiteral(
            "Readings, medications and family history are stored under the old name %1.\nDo you "
            "want them to go with the new name?")
            .arg(m_oldName.trimmed());
    question.buttons = {ui::Answer::Yes, ui::Answer::No};
    question.defaultButton = ui::Answer::Yes;
    m_carryReadings = context.ask(question) == ui::Answer::Yes;
    return true;
}

// Moves every reading linked to `from` over to `to`; false when a write failed.
bool PersonForm::moveReadings(TableId table, const QString& from, const QString& to) {
    ui::WindowContext& context = m_form->context();
    TableManager& tm = context.table(table);
    const Field link = table == TableId::Bloodpre ? BLO::PERSONNAME : GLU::PERSONNAME;
    std::vector<qint64> positions;
    KeyReader reader(tm, byPerson(table));
    reader.setFilter(byPerson(table), linkOf(table, from));
    reader.setToStart();
    while (reader.next())
        positions.push_back(tm.position());
    if (reader.failed())
        return false;
    for (qint64 p : positions) {
        if (!tm.fetchPosition(p))
            return false;
        const RowSnapshot read = tm.snapshot();
        context.buffer(table).setText(link, cutToChars(to, 35));
        if (tm.update(read) != WriteResult::Done)
            return false;
    }
    return true;
}

// The person and the readings carried along are one transaction: both are
// stored or neither is.
WriteResult PersonForm::write(ui::FormWindow& form, const std::function<WriteResult()>& plain) {
    if (!m_carryReadings)
        return plain();
    WriteBatch batch(form.context().table(TableId::PersonsName));
    medications::CarryAlong others(form.context());
    // Without the transaction each write would stand alone (the lock can
    // free meanwhile): nothing is written and the user may try again.
    if (!batch.isActive() || !others.isActive())
        return WriteResult::Failed;
    const WriteResult result = plain();
    if (result != WriteResult::Done)
        return result;
    const QString newName = form.context().buffer(TableId::PersonsName).text(PER::PERSONSNAME);
    if (!moveReadings(TableId::Bloodpre, m_oldName, newName) ||
        !moveReadings(TableId::Glucose, m_oldName, newName) || !others.move(m_oldName, newName) ||
        !others.commit() || !batch.commit())
        return WriteResult::Failed;
    return WriteResult::Done;
}

void PersonForm::cancelHandled(ui::FormWindow& form) {
    form.copyToBuffer();
    setPersonName(QString());
}

void PersonForm::finished(ui::FormWindow& form, ui::Response) {
    setPersonName(QString());
    // The trends belong to this form's person.
    if (m_trends)
        m_trends->close();
    for (TableId t : OtherTables)
        form.context().relation(t).close();
}

void UpdatePersonsName(ui::WindowContext& context, const ui::FormCall& call, QWidget* caller,
                       ui::FormDone done) {
    const ui::FormSetup setup{.procedure = QStringLiteral("UpdatePersonsName"),
                              .caption = QStringLiteral("Persons Name and Health Profile"),
                              .sizeDu = {507, 236},
                              .helpTopic = QStringLiteral("update profile"),
                              .table = TableId::PersonsName};
    ui::FormWindow::run(context, call, setup, std::make_unique<PersonForm>(), caller,
                        std::move(done));
}

} // namespace kelvora::people
