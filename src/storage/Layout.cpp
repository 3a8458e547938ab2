// Every table assembled from its layout (LayoutTables.h): names, files,
// record sizes and memos.
#include "Layout.h"
#include "LayoutTables.h"

namespace kelvora::storage {
namespace {

// One entry per TableId in enum order, since table() indexes this array by the enum's value. A
// table without a memo has an empty memo label and a limit of 0.
const TableDef kTables[] = {
    {TableId::Doctors, "Doctors", "DOC", "support", "doctors", 84, layout::DoctorsFields, layout::DoctorsKeys, "", 0},
    {TableId::FamilyHistory, "FamilyHistory", "FAM", "FAMILYHI", "FAMILYHI", 209, layout::FamilyHistoryFields, layout::FamilyHistoryKeys, "FAM:Notes", 1000},
    {TableId::PlanName, "PlanName", "PLA", "support", "Planname", 80, layout::PlanNameFields, layout::PlanNameKeys, "", 0},
    {TableId::PersonsName, "PersonsName", "PER", "support", "persons", 2415, layout::PersonsNameFields, layout::PersonsNameKeys, "PER:OtherConditions", 1000},
    {TableId::Bloodpre, "Bloodpre", "BLO", "support", "Bloodpre", 102, layout::BloodpreFields, layout::BloodpreKeys, "", 0},
    {TableId::Glucose, "Glucose", "GLU", "support", "Glucose", 80, layout::GlucoseFields, layout::GlucoseKeys, "", 0},
    {TableId::Prescripts, "Prescripts", "PRE", "PRESCRIP", "PRESCRIP", 606, layout::PrescriptsFields, layout::PrescriptsKeys, "PRE:SpecialInstructionsNotes", 1000},
};

// Catches a missing or extra entry against TableCount; the order of entries is not checked.
static_assert(std::size(kTables) == TableCount);

} // namespace

// Finds the declaration by position, relying on kTables following the TableId order.
const TableDef& table(TableId id) { return kTables[static_cast<std::size_t>(id)]; }

std::span<const TableDef> allTables() { return kTables; }

} // namespace kelvora::storage
