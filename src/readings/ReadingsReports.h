#pragma once
// The readings logs a person hands to their doctor: every blood-pressure or
// glucose reading of the current person (`personname`), a grid of readings
// under a page header, and at the foot of each page the figures over the
// readings printed so far and the disclaimer. Each is a report procedure:
// it starts its run on the given context and returns the progress window
// (nullptr when the table could not be opened).

#include "ui/report/ReportLayout.h"
#include "ui/report/ReportRunOptions.h"

#include <memory>

class QWidget;

namespace kelvora::storage {
class Record;
}
namespace kelvora::ui {
class WindowContext;
}

namespace kelvora::readings {

QWidget* bpaverages(ui::WindowContext& context);
QWidget* glucreport(ui::WindowContext& context);

// As the person form's buttons start them: each on a new context, so that
// several may run while the form stays usable.
void startBpaverages();
void startGlucreport();

// The layouts over a record buffer of Bloodpre or Glucose, and the runs'
// options; the procedures above put them together.
std::unique_ptr<ui::report::ReportLayout> bloodpreLayout(const storage::Record& reading);
ui::report::ReportRunOptions bloodpreOptions();
std::unique_ptr<ui::report::ReportLayout> glucoseLayout(const storage::Record& reading);
ui::report::ReportRunOptions glucoseOptions();

} // namespace kelvora::readings
