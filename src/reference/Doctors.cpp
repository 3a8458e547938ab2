// The doctors and dentists the household sees: "List Doctors " and its form.
#include "Reference.h"

#include "storage/Fields.h"
#include "ui/form/FormWindow.h"
#include "ui/list/ListWindow.h"

namespace kelvora::reference {

using namespace storage;

void UpdateDoctors(ui::ThreadContext& context, const ui::FormCall& call, QWidget* caller,
                   ui::FormDone done) {
    static const ui::FormDeclaration declaration{
        QStringLiteral("UpdateDoctors"),
        QStringLiteral("Doctors"),
        {276, 83},
        QStringLiteral("update doctors"),
        TableId::Doctors,
        QStringLiteral("Doctor"),
        {
            {DOC::DOCTORSNAME, QStringLiteral("Doctors Name:"), 50},
            {DOC::PHONENUMBER, QStringLiteral("Phone Number:"), 14},
            {DOC::SPECIALTY, QStringLiteral("Specialty:"), 20},
        },
    };
    ui::FormWindow::run(context, call, declaration, caller, std::move(done));
}

QWidget* BrowseDoctors(ui::ThreadContext& context, ui::Request mode, ui::FormDone closed) {
    ui::ListDeclaration declaration{
        QStringLiteral("BrowseDoctors"),
        QStringLiteral("List Doctors "),
        {277, 198},
        QStringLiteral("list doctors"),
        TableId::Doctors,
        QStringLiteral("Browsing the Doctors file"),
        {
            {DOC::DOCTORSNAME, QStringLiteral("Doctors Name"), 80, 50},
            {DOC::PHONENUMBER, QStringLiteral("Phone Number"), 60, 14},
        },
        {{QStringLiteral("By Name"), DOC::ByName}},
        true,
        &UpdateDoctors,
    };
    return ui::ListWindow::open(context, std::move(declaration), mode, std::move(closed));
}

void startBrowseDoctors() {
    ui::startWindowOnNewContext([](ui::ThreadContext& context) { return BrowseDoctors(context); });
}

} // namespace kelvora::reference
