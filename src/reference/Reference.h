#pragma once
// The household's reference lists: doctors and health plans, each a list
// window and a form.

#include "ui/Procedure.h"
#include "ui/WindowContext.h"

class QWidget;

namespace kelvora::reference {

// The list procedures: open their window on the given context (the person
// form starts them on a new one). nullptr when the table cannot be opened.
QWidget* BrowseDoctors(ui::WindowContext& context, ui::Request mode = ui::Request::None,
                       ui::FormDone closed = {});
QWidget* BrowsePlanName(ui::WindowContext& context, ui::Request mode = ui::Request::None,
                        ui::FormDone closed = {});

// The form procedures, as lists and the person form call them.
void UpdateDoctors(ui::WindowContext& context, const ui::FormCall& call, QWidget* caller,
                   ui::FormDone done);
void UpdatePlanName(ui::WindowContext& context, const ui::FormCall& call, QWidget* caller,
                    ui::FormDone done);

// Starts a list on a new context inside the frame.
void startBrowseDoctors();
void startBrowsePlanName();

} // namespace kelvora::reference
