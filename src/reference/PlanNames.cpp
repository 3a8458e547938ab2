// The health plans (insurers): "List the Plan Name" and its form.
#include "Reference.h"

#include "storage/Fields.h"
#include "ui/form/FormWindow.h"
#include "ui/list/ListWindow.h"

namespace kelvora::reference {

using namespace storage;

// Form procedure for one health plan, holding its name and its group or policy number. The static
// declaration is built once and shared by every call. The & in "&1) General" marks the tab's Qt
// keyboard mnemonic.
void UpdatePlanName(ui::WindowContext& context, const ui::FormCall& call, QWidget* caller,
                    ui::FormDone done) {
    static const ui::FormDeclaration declaration{
        .procedure = QStringLiteral("UpdatePlanName"),
        .caption = QStringLiteral("Plan Name Form"),
        .sizeDu = {271, 70},
        .helpTopic = QStringLiteral("update plan names"),
        .table = TableId::PlanName,
        .tabCaption = QStringLiteral("&1) General"),
        .fields =
            {
                {.field = PLA::PLANNAME, .prompt = QStringLiteral("Plan Name:"), .maxChars = 50},
                {.field = PLA::GROUP_ORPOLICYNUMBER,
                 .prompt = QStringLiteral("Group or Policy Number:"),
                 .maxChars = 30},
            },
    };
    ui::FormWindow::run(context, call, declaration, caller, std::move(done));
}

QWidget* BrowsePlanName(ui::WindowContext& context, ui::Request mode, ui::FormDone closed) {
    // Rebuilt per call and moved into ListWindow::open. It has a single column, the plan name, one
    // order by PLA::ByName, and no select button; .form lets the list open UpdatePlanName for a
    // record.
    ui::ListDeclaration declaration{
        .procedure = QStringLiteral("BrowsePlanName"),
        .caption = QStringLiteral("List the Plan Name"),
        .sizeDu = {224, 198},
        .helpTopic = QStringLiteral("list plan names"),
        .table = TableId::PlanName,
        .listStatus = QStringLiteral("Browsing the PlanName file"),
        .columns = {{.field = PLA::PLANNAME,
                     .header = QStringLiteral("Plan Name"),
                     .widthDu = 80,
                     .maxChars = 20}},
        .orders = {{.tab = QStringLiteral("&1) By Name"), .key = PLA::ByName}},
        .selectButton = false,
        .form = &UpdatePlanName,
    };
    // Returns whatever ListWindow::open gives, with the caller's mode and callback unchanged.
    return ui::ListWindow::open(context, std::move(declaration), mode, std::move(closed));
}

void startBrowsePlanName() {
    // Starts the list with its default mode and no closed callback on the new context.
    ui::startWindowOnNewContext([](ui::WindowContext& context) { return BrowsePlanName(context); });
}

} // namespace kelvora::reference
