// "Family History for <name>" and its form: one illness in a relative's
// history, with whether it was treated and the relative's doctor.
#include "Medications.h"

#include "reference/Reference.h"
#include "storage/Codec.h"
#include "storage/Fields.h"
#include "ui/form/FormWindow.h"
#include "ui/form/LookupCombo.h"
#include "ui/form/PageBuilder.h"
#include "ui/list/ListWindow.h"

#include <QCheckBox>
#include <QGridLayout>

namespace kelvora::medications {

using namespace storage;

namespace {

// Treated is "Y" or "N", never blank once the form has written it.
ui::FieldBinding bindTreated(const QString& prompt, QWidget* parent) {
    // Starts from the ordinary check-box binding and replaces only its store step.
    ui::FieldBinding b = ui::bindCheck(FAM::TREATED, prompt, parent);
    // The lambda keeps its own copy of the control pointer, so storing reads the same box that
    // bindCheck created.
    b.store = [box = qobject_cast<QCheckBox*>(b.control)](Record& r) {
        r.setText(FAM::TREATED, box->isChecked() ? QStringLiteral("Y") : QStringLiteral("N"));
    };
    return b;
}

class FamilyHistoryForm final : public ui::FormContent {
public:
    void build(ui::FormWindow& form) override {
        // Kept for the doctor combo's add callback, which runs long after build has returned.
        m_form = &form;
        // Opens the Doctors relation for the lookup combo; finished closes it again.
        form.context().relation(TableId::Doctors).open();
        ui::PageBuilder p(form, {.caption = QStringLiteral("Family History")});
        int row = 0;
        const auto left = Qt::AlignLeft;
        p.field({.prompt = QStringLiteral("Persons Name:"),
                 .bind = ui::textBinder(FAM::PERSONSNAME, 50),
                 .at = {.row = row++, .column = 1, .columnSpan = 3},
                 .widthDu = 160});
        p.field({.prompt = QStringLiteral("Relatives Name:"),
                 .bind = ui::textBinder(FAM::RELATIVESNAME, 40),
                 .at = {.row = row++, .column = 1, .columnSpan = 3},
                 .widthDu = 140});
        p.field({.prompt = QStringLiteral("Relation To Person:"),
                 .bind = ui::textBinder(FAM::RELATIONTOPERSON, 40),
                 .at = {.row = row++, .column = 1, .columnSpan = 3},
                 .widthDu = 140});
        p.field({.prompt = QStringLiteral("Disease:"),
                 .bind = ui::textBinder(FAM::DISEASE, 20),
                 .at = {.row = row++, .column = 1, .columnSpan = 3},
                 .widthDu = 80});
        // row is not advanced here, so Year of Illness (column 1) and Year of Passing (column 3)
        // share one row.
        p.field({.prompt = QStringLiteral("Year of Illness:"),
                 .bind = ui::textBinder(FAM::YEAROFILLNESS, 4),
                 .at = {.row = row, .column = 1, .align = left},
                 .widthDu = 30,
                 .fixed = true});
        p.field({.prompt = QStringLiteral("Year of Passing:"),
                 .bind = ui::textBinder(FAM::YEAROFPASSING, 4),
                 .at = {.row = row++, .column = 3, .align = left},
                 .widthDu = 30,
                 .fixed = true});
        // No prompt label is placed; the prompt text goes to bindTreated, which passes it on to
        // bindCheck.
        p.field({.prompt = QStringLiteral("Treated"),
                 .bind = bindTreated,
                 .at = {.row = row++, .column = 1},
                 .promptAt = ui::PromptPlace::None});
        // Created before its field so that the binder lambda can capture it; p.body() parents it
        // to the form's page.
        m_doctor = new ui::LookupCombo(form.context().table(TableId::Doctors), DOC::DOCTORSNAME, 50,
                                       p.body());
        ui::LookupCombo* doctor = m_doctor;
        p.field({.prompt = QStringLiteral("Primary Doctor:"),
                 .bind =
                     [doctor](const QString& prompt, QWidget*) {
                         return ui::bindLookup(FAM::PRIMARYDOCTOR, doctor, prompt);
                     },
                 .at = {.row = row++, .column = 1, .columnSpan = 3, .align = left},
                 .widthDu = 140});
        m_doctor->setObjectName(QStringLiteral("primaryDoctorComboBox"));
        // When the combo asks to add its typed text, the doctors form opens in insert mode with
        // that name filled in. When that form answers, whatever the response, the combo reloads
        // and shows the typed name again.
        m_doctor->onAdd = [this](const QString& typed) {
            m_form->callForm(
                &reference::UpdateDoctors,
                ui::FormCall(ui::Request::Insert,
                             [typed](Record& r) { r.setText(DOC::DOCTORSNAME, typed); }),
                [this, typed](ui::Response) {
                    m_doctor->reload();
                    m_doctor->setEditText(typed);
                });
        };
        p.field({.prompt = QStringLiteral("Notes:"),
                 .bind = ui::memoBinder(1000),
                 .at = {.row = row++, .column = 1, .columnSpan = 3}});
        // row - 1 is the notes row, so the memo takes all spare height, while column 3 takes the
        // spare width.
        p.grid()->setRowStretch(row - 1, 1);
        p.grid()->setColumnStretch(3, 1);
    }

    // A new record says "N" until the box is ticked.
    void prime(Record& record) override { record.setText(FAM::TREATED, QStringLiteral("N")); }

    void finished(ui::FormWindow& form, ui::Response) override {
        // Closes the Doctors relation that build opened.
        form.context().relation(TableId::Doctors).close();
    }

private:
    ui::FormWindow* m_form = nullptr;
    ui::LookupCombo* m_doctor = nullptr;
};

} // namespace

// Runs the family-history form on the FamilyHistory table for the given call; done receives the
// form's response.
void UpdateFamilyHistory(ui::WindowContext& context, const ui::FormCall& call, QWidget* caller,
                         ui::FormDone done) {
    const ui::FormSetup setup{.procedure = QStringLiteral("UpdateFamilyHistory"),
                              .caption = QStringLiteral("Family History"),
                              .sizeDu = {260, 190},
                              .helpTopic = QStringLiteral("update family history"),
                              .table = TableId::FamilyHistory};
    ui::FormWindow::run(context, call, setup, std::make_unique<FamilyHistoryForm>(), caller,
                        std::move(done));
}

QWidget* BrowseFamilyHistory(ui::WindowContext& context, const QString& person, ui::Request mode,
                             ui::FormDone closed) {
    // Without a person's name there is nothing to filter on, so no window opens and the caller
    // gets null.
    if (person.trimmed().isEmpty())
        return nullptr;
    // The list shows only records whose byName key matches the person, and every record it inserts
    // through its form is stamped with that person's name.
    ui::ListDeclaration declaration{
        .procedure = QStringLiteral("BrowseFamilyHistory"),
        .caption = QStringLiteral("Family History for %1").arg(person.trimmed()),
        .sizeDu = {300, 170},
        .helpTopic = QStringLiteral("list family history"),
        .table = TableId::FamilyHistory,
        .listStatus = QStringLiteral("Browsing the Family History file"),
        .columns =
            {
                {.field = FAM::RELATIVESNAME,
                 .header = QStringLiteral("Relatives Name"),
                 .widthDu = 80,
                 .maxChars = 40},
                {.field = FAM::RELATIONTOPERSON,
                 .header = QStringLiteral("Relation"),
                 .widthDu = 60,
                 .maxChars = 40},
                {.field = FAM::DISEASE,
                 .header = QStringLiteral("Disease"),
                 .widthDu = 70,
                 .maxChars = 20},
                {.field = FAM::YEAROFILLNESS,
                 .header = QStringLiteral("Year"),
                 .widthDu = 24,
                 .maxChars = 4},
            },
        .orders = {{.tab = QStringLiteral("By Person"), .key = FAM::byName, .locator = false}},
        .selectButton = false,
        .form =
            [person](ui::WindowContext& c, const ui::FormCall& call, QWidget* caller,
                     ui::FormDone done) {
                // The call is copied so the caller's primer stays intact. The new primer sets the
                // person's name first, then runs any primer the call carried, which may overwrite
                // that name.
                ui::FormCall stamped = call;
                stamped.primer = [primer = call.primer, person](Record& r) {
                    r.setText(FAM::PERSONSNAME, person);
                    if (primer)
                        primer(r);
                };
                UpdateFamilyHistory(c, stamped, caller, std::move(done));
            },
        .filter = ui::ListFilter{.key = FAM::byName, .value = [person] { return person; }},
        .sortTabs = false,
    };
    return ui::ListWindow::open(context, std::move(declaration), mode, std::move(closed));
}

void startBrowseFamilyHistory(const QString& person) {
    // Opens the list on a fresh context with the remaining arguments left at their defaults; a
    // blank name opens nothing.
    ui::startWindowOnNewContext(
        [person](ui::WindowContext& context) { return BrowseFamilyHistory(context, person); });
}

} // namespace kelvora::medications
