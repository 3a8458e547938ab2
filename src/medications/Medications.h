#pragma once
// Each person's prescriptions and family history: the two lists with their
// forms, the refill reminders, the medication card, and what other windows
// need of them (a rename carries them along; the doctor's summary lists them).

#include "storage/Record.h"
#include "ui/Procedure.h"
#include "ui/WindowContext.h"

#include <memory>
#include <vector>

class QWidget;

namespace kelvora::storage {
class WriteBatch;
}

namespace kelvora::medications {

// "Medications for <name>": the person's prescriptions. nullptr when the
// table cannot be opened or the name is blank.
QWidget* BrowsePrescripts(ui::WindowContext& context, const QString& person,
                          ui::Request mode = ui::Request::None, ui::FormDone closed = {});
void UpdatePrescripts(ui::WindowContext& context, const ui::FormCall& call, QWidget* caller,
                      ui::FormDone done);

// "Family History for <name>".
QWidget* BrowseFamilyHistory(ui::WindowContext& context, const QString& person,
                             ui::Request mode = ui::Request::None, ui::FormDone closed = {});
void UpdateFamilyHistory(ui::WindowContext& context, const ui::FormCall& call, QWidget* caller,
                         ui::FormDone done);

// Start the lists on a new context inside the frame.
void startBrowsePrescripts(const QString& person);
void startBrowseFamilyHistory(const QString& person);

// True when the record belongs to the person, as its name field keeps the
// name (cut to its width, compared as its keys compare text).
bool belongsTo(const storage::Record& record, const QString& person);

// The person's active prescriptions in drug-name order, and their family
// history records, read on the context (its tables are opened and closed
// here). For the printed summaries.
std::vector<storage::Record> activeMedications(ui::WindowContext& context, const QString& person);
std::vector<storage::Record> familyHistory(ui::WindowContext& context, const QString& person);

// True when anything is stored under the name.
bool anyStoredFor(ui::WindowContext& context, const QString& person);
// A rename carries the person's prescriptions and family history along:
// both files' write transactions are begun before anything is written, the
// records moved, and committed after the caller's own writes. Should a move
// fail, nothing of them is committed (the transactions roll back when this
// goes).
class CarryAlong final {
public:
    explicit CarryAlong(ui::WindowContext& context);
    ~CarryAlong();
    CarryAlong(const CarryAlong&) = delete;
    CarryAlong& operator=(const CarryAlong&) = delete;
    bool isActive() const;
    bool move(const QString& from, const QString& to);
    bool commit();

private:
    ui::WindowContext& m_context;
    std::unique_ptr<storage::WriteBatch> m_prescripts;
    std::unique_ptr<storage::WriteBatch> m_family;
};

} // namespace kelvora::medications
