#pragma once
// The readings forms: one blood-pressure or glucose reading, opened by the
// person form's readings lists on its context.

#include "ui/Procedure.h"

class QWidget;

namespace kelvora::readings {

// The notice of a reading form refusing a value no reading can hold,
// numbered apart from the shared message table.
inline constexpr int ValueRefused = 301;

void UpdateBloodpre(ui::WindowContext& context, const ui::FormCall& call, QWidget* caller,
                    ui::FormDone done);
void UpdateGlucose(ui::WindowContext& context, const ui::FormCall& call, QWidget* caller,
                   ui::FormDone done);

} // namespace kelvora::readings
