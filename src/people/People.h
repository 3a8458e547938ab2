#pragma once
// The household's members: the people list and the person form with its
// ten tabs.

#include "ui/Procedure.h"
#include "ui/WindowContext.h"

class QWidget;

namespace kelvora::people {

// "List People": opens on the given context; nullptr when the table cannot
// be opened. `closed` gets the list's answer.
QWidget* BrowsePerson(ui::WindowContext& context, ui::Request mode = ui::Request::None,
                      ui::FormDone closed = {});
// "Persons Name and Health Profile", as the people list calls it.
void UpdatePersonsName(ui::WindowContext& context, const ui::FormCall& call, QWidget* caller,
                       ui::FormDone done);

// Starts the people list on a new context inside the frame.
void startBrowsePerson();

} // namespace kelvora::people
