// The health plans (insurers): "List the Plan Name" and its form.
#include "Reference.h"

#include "storage/Fields.h"
#include "ui/form/FormWindow.h"
#include "ui/list/ListWindow.h"

namespace kelvora::reference {

using namespace storage;

void UpdatePlanName(ui::ThreadContext& context, const ui::FormCall& call, QWidget* caller,
                    ui::FormDone done) {
    static const ui::FormDeclaration declaration{
        QStringLiteral("UpdatePlanName"),
        QStringLiteral("Plan Name Form"),
        {271, 70},
        QStringLiteral("update plan names"),
        TableId::PlanName,
        QStringLiteral("&1) General"),
        {
            {PLA::PLANNAME, QStringLiteral("Plan Name:"), 50},
            {PLA::GROUP_ORPOLICYNUMBER, QStringLiteral("Group or Policy Number:"), 30},
        },
    };
    ui::FormWindow::run(context, call, declaration, caller, std::move(done));
}

QWidget* BrowsePlanName(ui::ThreadContext& context, ui::Request mode, ui::FormDone closed) {
    ui::ListDeclaration declaration{
        QStringLiteral("BrowsePlanName"),
        QStringLiteral("List the Plan Name"),
        {224, 198},
        QStringLiteral("list plan names"),
        TableId::PlanName,
        QStringLiteral("Browsing the PlanName file"),
        {{PLA::PLANNAME, QStringLiteral("Plan Name"), 80, 20}},
        {{QStringLiteral("&1) By Name"), PLA::ByName}},
        false,
        &UpdatePlanName,
    };
    return ui::ListWindow::open(context, std::move(declaration), mode, std::move(closed));
}

void startBrowsePlanName() {
    ui::startWindowOnNewContext([](ui::ThreadContext& context) { return BrowsePlanName(context); });
}

} // namespace kelvora::reference
