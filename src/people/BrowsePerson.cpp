// "List People": every person in name order. The highlighted person is the
// program's current person (`personname`), which the readings use.
#include "People.h"

#include "storage/Fields.h"
#include "ui/AppState.h"
#include "ui/list/ListWindow.h"

namespace kelvora::people {

using namespace storage;

namespace {

// The name is the text of the highlighted row's first column. With an empty list or no AppState
// the current person is left as it was.
void followHighlight(ui::ListControl* list) {
    if (ui::AppState* state = ui::AppState::instance(); state && !list->model()->isEmpty())
        state->setPersonName(list->highlightedText(0)); // cut to 40 characters there
}

} // namespace

QWidget* BrowsePerson(ui::WindowContext& context, ui::Request mode, ui::FormDone closed) {
    using ui::ListColumn;
    // Centred headers are used only for the two name columns and the relationship column.
    const Qt::Alignment centre = Qt::AlignHCenter;
    // A text column: its header, width and characters, where it stands.
    auto text = [](Field field, const QString& header, int widthDu, int maxChars, int indentDu = 0,
                   Qt::Alignment headerAlign = Qt::AlignLeft) {
        // Every column is left-aligned text; only width, character limit, indent and header
        // alignment differ between them.
        return ListColumn{.field = field,
                          .header = header,
                          .widthDu = widthDu,
                          .maxChars = maxChars,
                          .format = ui::ColumnFormat::Text,
                          .align = Qt::AlignLeft,
                          .indentDu = indentDu,
                          .headerAlign = headerAlign};
    };
    // A single order, by name. No select button is shown, and UpdatePersonsName is the form the
    // list opens for its rows.
    ui::ListDeclaration declaration{
        .procedure = QStringLiteral("BrowsePerson"),
        .caption = QStringLiteral("List People"),
        .sizeDu = {358, 198},
        .helpTopic = QStringLiteral("list people"),
        .table = TableId::PersonsName,
        .listStatus = QStringLiteral("Browsing the PersonsName file"),
        .columns =
            {
                text(PER::PERSONSNAME, QStringLiteral("Name"), 80, 50, 4, centre),
                text(PER::STREETADDRESS, QStringLiteral("Street Address"), 80, 70, 2),
                text(PER::CITY, QStringLiteral("City"), 80, 30, 2),
                text(PER::ZIPCODE, QStringLiteral("Zip Code"), 44, 10, 2),
                text(PER::PHONENUMBER, QStringLiteral("Phone Number"), 60, 14),
                text(PER::GENDER, QStringLiteral("Gender"), 28, 1),
                text(PER::EMAILADDRESS, QStringLiteral("Email Address"), 80, 59),
                text(PER::PRIMARYCONTACTNAME, QStringLiteral("Primary Contact Name"), 80, 50, 4,
                     centre),
                text(PER::PRIMARYCONTACTRELATIONSHIP,
                     QStringLiteral("Primary Contact Relationship"), 80, 20, 20, centre),
            },
        .orders = {{.tab = QStringLiteral("&1) By Name"), .key = PER::ByName}},
        .selectButton = false,
        .form = &UpdatePersonsName,
    };
    ui::ListWindow* window =
        ui::ListWindow::open(context, std::move(declaration), mode, std::move(closed));
    // When the list cannot open, nothing is connected and the current person stays unchanged.
    if (!window)
        return nullptr;
    ui::ListControl* list = window->control();
    // Both connections are owned by the list, so they go when the list window goes.
    QObject::connect(list, &ui::ListControl::highlightChanged, list,
                     [list] { followHighlight(list); });
    // The form blanks `personname` when it closes: the highlighted person is
    // the current one again.
    QObject::connect(list, &ui::ListControl::formDone, list, [list] { followHighlight(list); });
    // Makes the first highlighted person current as soon as the window opens, before any highlight
    // change.
    followHighlight(list);
    return window;
}

void startBrowsePerson() {
    // Each call opens a list on a context of its own, so two lists do not share buffers.
    ui::startWindowOnNewContext([](ui::WindowContext& context) { return BrowsePerson(context); });
}

} // namespace kelvora::people
