// The doctors and dentists the household sees: "List Doctors " and its form.
#include "Reference.h"

#include "storage/Fields.h"
#include "ui/form/FormWindow.h"
#include "ui/list/ListWindow.h"

namespace kelvora::reference {

using namespace storage;

// Form procedure for one doctor record. The declaration is static: it is built on the first call
// and reused by every later one, so nothing in it may depend on the call.
void UpdateDoctors(ui::WindowContext& context, const ui::FormCall& call, QWidget* caller,
                   ui::FormDone done) {
    static const ui::FormDeclaration declaration{
        .procedure = QStringLiteral("UpdateDoctors"),
        .caption = QStringLiteral("Doctors"),
        .sizeDu = {276, 83},
        .helpTopic = QStringLiteral("update doctors"),
        .table = TableId::Doctors,
        .tabCaption = QStringLiteral("Doctor"),
        .fields =
            {
                {.field = DOC::DOCTORSNAME,
                 .prompt = QStringLiteral("Doctors Name:"),
                 .maxChars = 50},
                {.field = DOC::PHONENUMBER,
                 .prompt = QStringLiteral("Phone Number:"),
                 .maxChars = 14},
                {.field = DOC::SPECIALTY, .prompt = QStringLiteral("Specialty:"), .maxChars = 20},
            },
    };
    ui::FormWindow::run(context, call, declaration, caller, std::move(done));
}

QWidget* BrowseDoctors(ui::WindowContext& context, ui::Request mode, ui::FormDone closed) {
    // Built afresh on each call and moved into the list window, unlike the form's static
    // declaration. The list shows only name and phone; the specialty is edited on the form, which
    // .form names so the list can open it for a record.
    ui::ListDeclaration declaration{
        .procedure = QStringLiteral("BrowseDoctors"),
        .caption = QStringLiteral("List Doctors "),
        .sizeDu = {277, 198},
        .helpTopic = QStringLiteral("list doctors"),
        .table = TableId::Doctors,
        .listStatus = QStringLiteral("Browsing the Doctors file"),
        .columns =
            {
                {.field = DOC::DOCTORSNAME,
                 .header = QStringLiteral("Doctors Name"),
                 .widthDu = 80,
                 .maxChars = 50},
                {.field = DOC::PHONENUMBER,
                 .header = QStringLiteral("Phone Number"),
                 .widthDu = 60,
                 .maxChars = 14},
            },
        .orders = {{.tab = QStringLiteral("By Name"), .key = DOC::ByName}},
        .selectButton = true,
        .form = &UpdateDoctors,
    };
    // Returns whatever ListWindow::open gives, passing the caller's mode and closed callback
    // through unchanged.
    return ui::ListWindow::open(context, std::move(declaration), mode, std::move(closed));
}

void startBrowseDoctors() {
    // The lambda calls BrowseDoctors with its default mode and no closed callback, on the context
    // the new window is started on.
    ui::startWindowOnNewContext([](ui::WindowContext& context) { return BrowseDoctors(context); });
}

} // namespace kelvora::reference
