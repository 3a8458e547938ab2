#pragma once
// "Medication Card": what a person takes, on the top quarter of one page so
// that it folds into a wallet: name, birth date, allergies, the active
// medications, the primary contact and the health plan.

#include "ui/report/ReportLayout.h"

#include <memory>
#include <vector>

class QWidget;

namespace kelvora::storage {
class Record;
}
namespace kelvora::ui {
class WindowContext;
}

namespace kelvora::medications {

// The card's area on the paper, in thousandths of an inch: a quarter of a
// Letter page less a margin, so that it reads folded twice.
inline constexpr QRect CardArea{250, 250, 3750, 5000};

// The layout over a PersonsName buffer and the person's active prescriptions.
std::unique_ptr<ui::report::ReportLayout>
medicationCardLayout(const storage::Record& person,
                     const std::vector<storage::Record>& medications);

// Runs the card for the person of that name (every stored person of the
// name, each on a page) on the context; its progress window, or nullptr
// when the table could not be opened.
QWidget* medicationCard(ui::WindowContext& context, const QString& person);
void startMedicationCard(const QString& person);

} // namespace kelvora::medications
