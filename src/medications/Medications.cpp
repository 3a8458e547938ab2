// "Medications for <name>" and its form: one person's prescriptions, the
// prescribing doctor and the plan picked from their lists, the active rules
// and the print key; and what a rename or a summary needs of them.
#include "Medications.h"

#include "MedicationCard.h"

#include "reference/Reference.h"
#include "storage/Codec.h"
#include "storage/Fields.h"
#include "storage/KeyReader.h"
#include "storage/RelationManager.h"
#include "storage/TableManager.h"
#include "ui/Formats.h"
#include "ui/Now.h"
#include "ui/StatusTexts.h"
#include "ui/form/FormWindow.h"
#include "ui/form/LookupCombo.h"
#include "ui/form/PageBuilder.h"
#include "ui/list/ListWindow.h"

#include <QCheckBox>
#include <QDoubleValidator>
#include <QGridLayout>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>

#include <cmath>

namespace kelvora::medications {

using namespace storage;

namespace {

// Any table other than Prescripts is taken to hold its person's name in the FamilyHistory name
// field.
Field nameFieldOf(TableId table) {
    return table == TableId::Prescripts ? PRE::PERSONSNAME : FAM::PERSONSNAME;
}

// Puts the name into a blank record of the table and reads back that field's key value. Names are
// then compared in the table's key form rather than as raw text.
QVariant nameKey(TableId table, const QString& person) {
    Record probe(table);
    const Field f = nameFieldOf(table);
    probe.setText(f, person);
    return probe.keyValue(KeyComponent{f.index});
}

// The cost in the locale's number format with two places; blank for none.
ui::FieldBinding bindCost(const QString& prompt, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QStringLiteral("costEdit"));
    edit->setAccessibleName(ui::accessibleNameFor(prompt));
    edit->setAlignment(Qt::AlignRight);
    // Accepts 0 up to MaxDecimalCents / 100 with at most two decimals, in plain notation, so
    // exponents like 1e3 are refused.
    auto* validator = new QDoubleValidator(0, double(MaxDecimalCents) / 100.0, 2, edit);
    validator->setNotation(QDoubleValidator::StandardNotation);
    edit->setValidator(validator);
    ui::FieldBinding b;
    b.field = PRE::COST;
    b.control = edit;
    b.historyControls = {edit};
    b.load = [edit](const Record& r) {
        const double cost = r.number(PRE::COST);
        // A stored cost of zero is shown blank, so "none" and 0.00 look the same when loaded.
        edit->setText(cost == 0 ? QString() : QLocale().toString(cost, 'f', 2));
    };
    b.store = [edit](Record& r) {
        bool ok = false;
        // Parses with the current locale, matching how load formats the value. Text that fails to
        // parse, including blank, is stored as 0.
        const double cost = QLocale().toDouble(edit->text(), &ok);
        // Rounds to whole cents: 3.456 becomes 345.6, which rounds to 346, giving 3.46.
        r.setNumber(PRE::COST, ok ? std::round(cost * 100.0) / 100.0 : 0.0);
    };
    b.lockForView = [edit] { edit->setReadOnly(true); };
    return b;
}

// The next print key: one more than the largest stored, read over the whole
// table (a household's prescriptions are few, and the key's text order puts
// "10" before "9").
QString nextPrintKey(ui::WindowContext& context) {
    TableManager& tm = context.table(TableId::Prescripts);
    KeyReader reader(tm, Key::storedOrder(TableId::Prescripts));
    reader.setToStart();
    qint64 largest = 0;
    // Each next() leaves the current row in the Prescripts buffer, which is why the loop reads the
    // buffer. A key that is not a number converts to 0 and so never raises the maximum.
    while (reader.next())
        largest = std::max(
            largest,
            context.buffer(TableId::Prescripts).text(PRE::PRINTKEY).trimmed().toLongLong());
    // An empty table, or one holding no numeric keys, gives "1".
    return QString::number(largest + 1);
}

// Five-page form for one prescription. build creates the pages and keeps the controls that later
// handlers need. beforeWrite stamps the print key on inserts. finished closes the two lookup
// relations that build opened.
class PrescriptionForm final : public ui::FormContent {
public:
    void build(ui::FormWindow& form) override {
        m_form = &form;
        // Opened here for the lookup combos and closed again in finished; the two calls must stay
        // paired.
        form.context().relation(TableId::Doctors).open();
        form.context().relation(TableId::PlanName).open();
        using ui::PageField;
        const auto left = Qt::AlignLeft;
        {
            ui::PageBuilder p(form, {.caption = QStringLiteral("&What")});
            int row = 0;
            // Adds one text row per call at the next row; column 1 holds the controls and column 0
            // the prompts.
            auto text = [&](const QString& prompt, Field f, int chars, int widthDu) {
                p.field({.prompt = prompt,
                         .bind = ui::textBinder(f, chars),
                         .at = {.row = row++, .column = 1},
                         .widthDu = widthDu});
            };
            text(QStringLiteral("Drug Name:"), PRE::DRUGNAMEASPRESCRIBED, 60, 160);
            text(QStringLiteral("Generic Name:"), PRE::GENERICNAME, 60, 160);
            text(QStringLiteral("Purpose:"), PRE::PURPOSE, 35, 120);
            text(QStringLiteral("Strength:"), PRE::MGSIZE, 20, 80);
            text(QStringLiteral("Form:"), PRE::FORM, 20, 80);
            text(QStringLiteral("Manufacturer:"), PRE::MANUFACTURERNAME, 40, 140);
            text(QStringLiteral("Rx Number:"), PRE::RXNUMBER, 20, 80);
            // Column 1 takes the spare width, and an empty stretching row below the last field
            // keeps the fields packed at the top.
            p.grid()->setColumnStretch(1, 1);
            p.grid()->setRowStretch(row, 1);
        }
        {
            ui::PageBuilder p(form, {.caption = QStringLiteral("Who &and Where")});
            int row = 0;
            // The combo keeps at most 30 characters, the same limit that onPick and addDoctor cut
            // to.
            m_doctor = new ui::LookupCombo(form.context().table(TableId::Doctors), DOC::DOCTORSNAME,
                                           30, p.body());
            // Local copies let the binders and handlers capture the combo itself instead of this.
            ui::LookupCombo* doctor = m_doctor;
            p.field(
                {.prompt = QStringLiteral("Prescribing Doctor:"),
                 .bind = [doctor](const QString& prompt,
                                  QWidget*) { return ui::bindLookup(PRE::DRNAME, doctor, prompt); },
                 .at = {.row = row++, .column = 1, .align = left},
                 .widthDu = 140});
            m_plan = new ui::LookupCombo(form.context().table(TableId::PlanName), PLA::PLANNAME, 50,
                                         p.body());
            ui::LookupCombo* plan = m_plan;
            p.field(
                {.prompt = QStringLiteral("Health Plan:"),
                 .bind = [plan](const QString& prompt,
                                QWidget*) { return ui::bindLookup(PRE::PLANNAME, plan, prompt); },
                 .at = {.row = row++, .column = 1, .align = left},
                 .widthDu = 140});
            m_doctor->setObjectName(QStringLiteral("prescribingDoctorComboBox"));
            m_plan->setObjectName(QStringLiteral("healthPlanComboBox"));
            p.field({.prompt = QStringLiteral("Pharmacy:"),
                     .bind = ui::textBinder(PRE::PHARMACYNAME, 40),
                     .at = {.row = row++, .column = 1},
                     .widthDu = 140});
            // bindCost is given as the binder directly; it receives the prompt and the page body
            // as parent.
            p.field({.prompt = QStringLiteral("Cost:"),
                     .bind = bindCost,
                     .at = {.row = row++, .column = 1, .align = left},
                     .widthDu = 50,
                     .fixed = true});
            p.grid()->setColumnStretch(1, 1);
            p.grid()->setRowStretch(row, 1);
            // A picked doctor's name is cut to the combo's 30-character limit before it is shown.
            m_doctor->onPick = [doctor](const Record& picked) {
                doctor->setEditText(cutToChars(picked.text(DOC::DOCTORSNAME), 30));
            };
            // Typing a name that is not in a list opens that list's own form to add it; see
            // addDoctor and addPlan.
            m_doctor->onAdd = [this](const QString& typed) { addDoctor(typed); };
            m_plan->onAdd = [this](const QString& typed) { addPlan(typed); };
        }
        {
            ui::PageBuilder p(form, {.caption = QStringLiteral("How and Whe&n")});
            int row = 0;
            p.field({.prompt = QStringLiteral("When to Take:"),
                     .bind = ui::textBinder(PRE::TAKEWHEN, 20),
                     .at = {.row = row++, .column = 1},
                     .widthDu = 80});
            p.field({.prompt = QStringLiteral("Quantity:"),
                     .bind = ui::wholeNumberBinder(PRE::NUMBER, 4),
                     .at = {.row = row++, .column = 1, .align = left},
                     .widthDu = 30,
                     .fixed = true});
            p.field({.prompt = QStringLiteral("Date Filled:"),
                     .bind = ui::dateBinder(PRE::DATEFILLED),
                     .at = {.row = row++, .column = 1, .align = left}});
            p.field({.prompt = QStringLiteral("Expiration Date:"),
                     .bind = ui::dateBinder(PRE::EXPIRATIONDISCARDDATE),
                     .at = {.row = row++, .column = 1, .align = left}});
            // The casts rely on these binders' controls being a check box and a line edit; the
            // toggle handler below uses both.
            m_active = qobject_cast<QCheckBox*>(p.field({.prompt = QStringLiteral("Active"),
                                                         .bind = ui::checkBinder(PRE::ACTIVE),
                                                         .at = {.row = row++, .column = 1},
                                                         .promptAt = ui::PromptPlace::None}));
            m_inactive = qobject_cast<QLineEdit*>(
                p.field({.prompt = QStringLiteral("Date Inactive:"),
                         .bind = ui::dateBinder(PRE::DATEINACTIVE),
                         .at = {.row = row++, .column = 1, .align = left}}));
            p.grid()->setColumnStretch(1, 1);
            p.grid()->setRowStretch(row, 1);
        }
        {
            ui::PageBuilder p(form, {.caption = QStringLiteral("&Refills")});
            int row = 0;
            p.field({.prompt = QStringLiteral("Number of Refills:"),
                     .bind = ui::wholeNumberBinder(PRE::NUMBERREFILLS, 3),
                     .at = {.row = row++, .column = 1, .align = left},
                     .widthDu = 24,
                     .fixed = true});
            p.field({.prompt = QStringLiteral("Refill Every:"),
                     .bind = ui::textBinder(PRE::REFILLEVERY, 20),
                     .at = {.row = row++, .column = 1},
                     .widthDu = 80,
                     .tip = QStringLiteral("30 days, every 4 weeks, monthly or 90")});
            p.field({.prompt = QStringLiteral("Refill Reminder Date:"),
                     .bind = ui::dateBinder(PRE::REFILLREMINDERDATE),
                     .at = {.row = row++, .column = 1, .align = left}});
            p.grid()->setColumnStretch(1, 1);
            p.grid()->setRowStretch(row, 1);
        }
        {
            ui::PageBuilder p(form, {.caption = QStringLiteral("No&tes")});
            p.field({.prompt = QStringLiteral("Special Instructions:"),
                     .bind = ui::memoBinder(1000),
                     .at = {.row = 1, .column = 0},
                     .promptAt = ui::PromptPlace::Above});
            p.grid()->setRowStretch(1, 1);
            p.grid()->setColumnStretch(0, 1);
        }
        // Unticking Active stamps the day it stopped; ticking it clears that.
        QObject::connect(m_active, &QCheckBox::toggled, &form, [this](bool active) {
            // In View mode the date is left as stored.
            if (m_form->request() == ui::Request::View)
                return;
            // The date is taken from ui::now(), converted to a date number and formatted the same
            // way the date binder shows it.
            m_inactive->setText(active ? QString() : ui::formatDate(dateNumber(ui::now().date())));
            // Sets the line edit's modified flag, as typing would, so the form sees the date as
            // changed.
            m_inactive->setModified(true);
        });
    }

    bool beforeWrite(ui::FormWindow& form, Record& record) override {
        // Only new records get a key; a changed record keeps the one it has.
        if (form.request() == ui::Request::Insert)
            record.setText(PRE::PRINTKEY, nextPrintKey(form.context()));
        // Always allows the write.
        return true;
    }

    // Runs however the form ends, matching the two opens in build.
    void finished(ui::FormWindow& form, ui::Response) override {
        form.context().relation(TableId::Doctors).close();
        form.context().relation(TableId::PlanName).close();
    }

private:
    // Opens the doctors form to insert a record whose name is pre-filled with what was typed.
    // Whatever the response, the combo then reloads its list and keeps the typed text, cut to 30
    // characters.
    void addDoctor(const QString& typed) {
        m_form->callForm(&reference::UpdateDoctors,
                         ui::FormCall(ui::Request::Insert,
                                      [typed](Record& r) { r.setText(DOC::DOCTORSNAME, typed); }),
                         [this, typed](ui::Response) {
                             m_doctor->reload();
                             m_doctor->setEditText(cutToChars(typed, 30));
                         });
    }
    // Same as addDoctor for health plans, cut to the plan combo's 50-character limit.
    void addPlan(const QString& typed) {
        m_form->callForm(&reference::UpdatePlanName,
                         ui::FormCall(ui::Request::Insert,
                                      [typed](Record& r) { r.setText(PLA::PLANNAME, typed); }),
                         [this, typed](ui::Response) {
                             m_plan->reload();
                             m_plan->setEditText(cutToChars(typed, 50));
                         });
    }

    // Set in build; the toggle handler reads its request and the add handlers call forms through
    // it.
    ui::FormWindow* m_form = nullptr;
    ui::LookupCombo* m_doctor = nullptr;
    ui::LookupCombo* m_plan = nullptr;
    // Kept so that toggling can write the Date Inactive control it pairs with.
    QCheckBox* m_active = nullptr;
    QLineEdit* m_inactive = nullptr;
};

// A list's form, with a new record stamped as the list's person's.
ui::FormProcedure forPerson(const ui::FormProcedure& form, TableId table, const QString& person) {
    // Wraps the list's form procedure. Every call gets a primer that first writes the person's
    // name into the table's name field, then runs any primer the caller gave. The caller's primer
    // therefore runs last and can still set the name.
    return [form, table, person](ui::WindowContext& context, const ui::FormCall& call,
                                 QWidget* caller, ui::FormDone done) {
        ui::FormCall stamped = call;
        stamped.primer = [primer = call.primer, table, person](Record& r) {
            r.setText(nameFieldOf(table), person);
            if (primer)
                primer(r);
        };
        form(context, stamped, caller, std::move(done));
    };
}

// Copies every record of the table that belongs to person, in the given key order; with
// activeOnly, only those whose Active field is "Y".
std::vector<Record> readFor(ui::WindowContext& context, TableId table, const QString& person,
                            Key order, bool activeOnly) {
    std::vector<Record> out;
    RelationManager& relation = context.relation(table);
    // If the relation cannot be opened, the result is empty, the same as when nothing matches.
    if (!relation.open())
        return out;
    KeyReader reader(context.table(table), order);
    // The Active test trims and upper-cases, so " y" counts as active; any other value, including
    // blank, does not.
    reader.setRecordFilter([person, activeOnly](const Record& r) {
        return belongsTo(r, person) &&
               (!activeOnly || r.text(PRE::ACTIVE).trimmed().toUpper() == QLatin1String("Y"));
    });
    reader.setToStart();
    // The reader leaves each match in the table's buffer, so each element is a copy of the buffer
    // after that step.
    while (reader.next())
        out.push_back(context.buffer(table));
    relation.close();
    return out;
}

} // namespace

// A blank or all-space name matches no record. Otherwise the record's name key is compared with
// the name's key form from nameKey, as the table's key would compare it.
bool belongsTo(const Record& record, const QString& person) {
    const TableId table = record.tableId();
    return !person.trimmed().isEmpty() &&
           record.keyValue(KeyComponent{nameFieldOf(table).index}) == nameKey(table, person);
}

// Opens the prescription form with its fixed setup on the Prescripts table; call supplies the
// request and any primer.
void UpdatePrescripts(ui::WindowContext& context, const ui::FormCall& call, QWidget* caller,
                      ui::FormDone done) {
    const ui::FormSetup setup{.procedure = QStringLiteral("UpdatePrescripts"),
                              .caption = QStringLiteral("Prescription"),
                              .sizeDu = {300, 170},
                              .helpTopic = QStringLiteral("update prescription"),
                              .table = TableId::Prescripts};
    ui::FormWindow::run(context, call, setup, std::make_unique<PrescriptionForm>(), caller,
                        std::move(done));
}

// Lists one person's prescriptions. Inactive ones are hidden until "Show inactive" is ticked, and
// the list's own button prints the medication card.
QWidget* BrowsePrescripts(ui::WindowContext& context, const QString& person, ui::Request mode,
                          ui::FormDone closed) {
    // A blank name opens no list and returns nullptr.
    if (person.trimmed().isEmpty())
        return nullptr;
    // Shared between the accept factory and the check box so both see the same flag.
    auto showInactive = std::make_shared<bool>(false);
    using ui::ColumnFormat;
    ui::ListDeclaration declaration{
        .procedure = QStringLiteral("BrowsePrescripts"),
        .caption = QStringLiteral("Medications for %1").arg(person.trimmed()),
        .sizeDu = {330, 198},
        .helpTopic = QStringLiteral("list medications"),
        .table = TableId::Prescripts,
        .listStatus = QStringLiteral("Browsing the Prescriptions file"),
        .columns =
            {
                {.field = PRE::DRUGNAMEASPRESCRIBED,
                 .header = QStringLiteral("Drug Name"),
                 .widthDu = 90,
                 .maxChars = 60},
                {.field = PRE::MGSIZE,
                 .header = QStringLiteral("Strength"),
                 .widthDu = 50,
                 .maxChars = 20},
                {.field = PRE::TAKEWHEN,
                 .header = QStringLiteral("When to Take"),
                 .widthDu = 60,
                 .maxChars = 20},
                {.field = PRE::ACTIVE,
                 .header = QStringLiteral("Active"),
                 .widthDu = 26,
                 .maxChars = 1},
                {.field = PRE::REFILLREMINDERDATE,
                 .header = QStringLiteral("Refill Reminder"),
                 .widthDu = 60,
                 .maxChars = 10,
                 .format = ColumnFormat::Date},
            },
        .orders = {{.tab = QStringLiteral("By Drug Name"), .key = PRE::ByName}},
        .selectButton = false,
        .form = forPerson(&UpdatePrescripts, TableId::Prescripts, person),
        .accept =
            [person, showInactive] {
                // The flag's value is copied when accept is called, so a later toggle reaches the
                // filter only when accept is called again.
                return [person, all = *showInactive](const Record& r) {
                    return belongsTo(r, person) &&
                           (all || r.text(PRE::ACTIVE).trimmed().toUpper() == QLatin1String("Y"));
                };
            },
        .besideClose =
            [showInactive, person](QWidget* parent, ui::ListControl& list) {
                auto* box = new QCheckBox(QStringLiteral("Show inactive"), parent);
                box->setObjectName(QStringLiteral("showInactiveCheckBox"));
                box->setAccessibleName(QStringLiteral("Show inactive"));
                // Sets the flag, then refreshes the list so that its filter is built again from
                // the new value.
                QObject::connect(box, &QCheckBox::toggled, &list, [showInactive, &list](bool on) {
                    *showInactive = on;
                    list.refresh();
                });
                // Prints on its own new context through startMedicationCard, for the list's
                // person.
                QPushButton* card =
                    ui::makeButton(parent, QStringLiteral("Medication C&ard"),
                                   QStringLiteral("Print the wallet card"), "medicationCardButton");
                QObject::connect(card, &QPushButton::clicked, &list,
                                 [person] { startMedicationCard(person); });
                return QList<QWidget*>{box, card};
            },
    };
    return ui::ListWindow::open(context, std::move(declaration), mode, std::move(closed));
}

// Opens the list on a new window context with the function's default mode and close handler.
void startBrowsePrescripts(const QString& person) {
    ui::startWindowOnNewContext(
        [person](ui::WindowContext& context) { return BrowsePrescripts(context, person); });
}

// Active prescriptions in drug-name key order; this is the list the medication card prints.
std::vector<Record> activeMedications(ui::WindowContext& context, const QString& person) {
    return readFor(context, TableId::Prescripts, person, PRE::ByName, true);
}

// Every family history record of the person, active or not, in its byName key order.
std::vector<Record> familyHistory(ui::WindowContext& context, const QString& person) {
    return readFor(context, TableId::FamilyHistory, person, FAM::byName, false);
}

// True as soon as either table holds one record of the person. A table that cannot be opened is
// skipped rather than treated as a failure.
bool anyStoredFor(ui::WindowContext& context, const QString& person) {
    for (TableId t : {TableId::Prescripts, TableId::FamilyHistory}) {
        RelationManager& relation = context.relation(t);
        if (!relation.open())
            continue;
        KeyReader reader(context.table(t), Key::storedOrder(t));
        reader.setRecordFilter([person](const Record& r) { return belongsTo(r, person); });
        reader.setToStart();
        // Only the first match is needed, so one next() call answers for the table.
        const bool any = reader.next();
        relation.close();
        if (any)
            return true;
    }
    return false;
}

// Opens both relations and then starts a write batch on each table. Later changes made through
// move are done within these batches until commit.
CarryAlong::CarryAlong(ui::WindowContext& context)
    : m_context(context) {
    m_context.relation(TableId::Prescripts).open();
    m_context.relation(TableId::FamilyHistory).open();
    m_prescripts = std::make_unique<WriteBatch>(m_context.table(TableId::Prescripts));
    m_family = std::make_unique<WriteBatch>(m_context.table(TableId::FamilyHistory));
}

// The batches are released before the relations are closed, the reverse of the order the
// constructor used.
CarryAlong::~CarryAlong() {
    m_prescripts.reset();
    m_family.reset();
    m_context.relation(TableId::Prescripts).close();
    m_context.relation(TableId::FamilyHistory).close();
}

// True only while both batches are active.
bool CarryAlong::isActive() const {
    return m_prescripts->isActive() && m_family->isActive();
}

// Renames every Prescripts and FamilyHistory record from one person to another. Any read, fetch or
// update failure stops the move at once and returns false.
bool CarryAlong::move(const QString& from, const QString& to) {
    for (TableId t : {TableId::Prescripts, TableId::FamilyHistory}) {
        TableManager& tm = m_context.table(t);
        // Positions are gathered first, so no record changes while the reader is still walking the
        // table.
        std::vector<qint64> positions;
        KeyReader reader(tm, Key::storedOrder(t));
        reader.setRecordFilter([from](const Record& r) { return belongsTo(r, from); });
        reader.setToStart();
        while (reader.next())
            positions.push_back(tm.position());
        // A reader that stopped on an error, rather than at the end of the table, fails the whole
        // move.
        if (reader.failed())
            return false;
        for (qint64 p : positions) {
            if (!tm.fetchPosition(p))
                return false;
            // The row is recorded as read before the name changes, and that record is passed with
            // the update.
            const RowSnapshot read = tm.snapshot();
            // Writes the new name into the table's buffer, which now holds the fetched row.
            m_context.buffer(t).setText(nameFieldOf(t), to);
            if (tm.update(read) != WriteResult::Done)
                return false;
        }
    }
    return true;
}

// Prescripts commit first; if that fails, the FamilyHistory batch is not committed, because &&
// stops at the first false.
bool CarryAlong::commit() {
    return m_prescripts->commit() && m_family->commit();
}

} // namespace kelvora::medications
