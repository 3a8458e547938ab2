// "List People": every person in name order. The highlighted person is the
// program's current person (`personname`), which the readings use.
#include "People.h"

#include "storage/Fields.h"
#include "ui/AppState.h"
#include "ui/list/ListWindow.h"

namespace kelvora::people {

using namespace storage;

namespace {

void followHighlight(ui::ListControl* list) {
    if (ui::AppState* state = ui::AppState::instance(); state && !list->model()->isEmpty())
        state->setPersonName(list->highlightedText(0)); // cut to 40 characters there
}

} // namespace

QWidget* BrowsePerson(ui::ThreadContext& context, ui::Request mode, ui::FormDone closed) {
    using ui::ListColumn;
    const Qt::Alignment left = Qt::AlignLeft;
    const Qt::Alignment centre = Qt::AlignHCenter;
    ui::ListDeclaration declaration{
        QStringLiteral("BrowsePerson"),
        QStringLiteral("List People"),
        {358, 198},
        QStringLiteral("list people"),
        TableId::PersonsName,
        QStringLiteral("Browsing the PersonsName file"),
        {
            ListColumn{PER::PERSONSNAME, QStringLiteral("Name"), 80, 50, ui::ColumnFormat::Text,
                       left, 4, centre},
            ListColumn{PER::STREETADDRESS, QStringLiteral("Street Address"), 80, 70,
                       ui::ColumnFormat::Text, left, 2, left},
            ListColumn{PER::CITY, QStringLiteral("City"), 80, 30, ui::ColumnFormat::Text, left, 2,
                       left},
            ListColumn{PER::ZIPCODE, QStringLiteral("Zip Code"), 44, 10, ui::ColumnFormat::Text,
                       left, 2, left},
            ListColumn{PER::PHONENUMBER, QStringLiteral("Phone Number"), 60, 14},
            ListColumn{PER::GENDER, QStringLiteral("Gender"), 28, 1},
            ListColumn{PER::EMAILADDRESS, QStringLiteral("Email Address"), 80, 59},
            ListColumn{PER::PRIMARYCONTACTNAME, QStringLiteral("Primary Contact Name"), 80, 50,
                       ui::ColumnFormat::Text, left, 4, centre},
            ListColumn{PER::PRIMARYCONTACTRELATIONSHIP,
                       QStringLiteral("Primary Contact Relationship"), 80, 20,
                       ui::ColumnFormat::Text, left, 20, centre},
        },
        {{QStringLiteral("&1) By Name"), PER::ByName}},
        false,
        &UpdatePersonsName,
    };
    ui::ListWindow* window =
        ui::ListWindow::open(context, std::move(declaration), mode, std::move(closed));
    if (!window)
        return nullptr;
    ui::ListControl* list = window->control();
    QObject::connect(list, &ui::ListControl::highlightChanged, list,
                     [list] { followHighlight(list); });
    // The form blanks `personname` when it closes: the highlighted person is
    // the current one again.
    QObject::connect(list, &ui::ListControl::formDone, list, [list] { followHighlight(list); });
    followHighlight(list);
    return window;
}

void startBrowsePerson() {
    ui::startWindowOnNewContext([](ui::ThreadContext& context) { return BrowsePerson(context); });
}

} // namespace kelvora::people
