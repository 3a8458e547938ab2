#pragma once
// "Summary for the Doctor": on one or two pages, who the person is (name,
// birth date and age, the conditions ticked, allergies, health plan and
// primary contact, active medications and family history) and the last 90 days of blood pressure
// and glucose as charts and figures. A report like the others: run, preview, PDF, PNG.

#include "ui/report/ReportLayout.h"

#include <QStringList>

#include <memory>

class QWidget;

namespace kelvora::readings {
struct ReadingsSection;
}
namespace kelvora::ui {
class WindowContext;
}

namespace kelvora::people {

inline constexpr int SummaryDays = 90;
inline constexpr int NoPersonNotice = 104;

// The person in the context's PersonsName buffer (every stored person of
// that name), as `profile` does; returns the progress window.
QWidget* doctorSummary(ui::WindowContext& context);
// From the Reports menu: the current person, on a new context.
void startDoctorSummary();

// The layout over a PersonsName buffer, with the readings sections already
// gathered (empty rows: no readings in the period) and the medications and
// family history as lines of text (none: a line says so).
std::unique_ptr<ui::report::ReportLayout>
summaryLayout(const storage::Record& person, const readings::ReadingsSection& bloodPressure,
              const readings::ReadingsSection& glucose, const QStringList& medications = {},
              const QStringList& family = {});

} // namespace kelvora::people
