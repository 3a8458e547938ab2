#pragma once
// Which column of a readings file holds what, as detected from its header
// (or, with no header, from what the first rows hold) and as the user
// corrects it; and the rows the mapping turns into readings, or the reason
// each other row is not taken.

#include "exchange/Csv.h"
#include "exchange/WhenParser.h"
#include "readings/ValueRanges.h"

#include <array>
#include <optional>
#include <vector>

namespace kelvora::exchange {

enum class Role { Date, Time, Systolic, Diastolic, Pulse, Glucose, Comment, Person };
inline constexpr int RoleCount = 8;

struct RoleName {
    Role role;
    const char16_t* label; // as the import window's prompts read
    const char16_t* key;   // as a remembered mapping stores it
};
inline constexpr RoleName roleNames[RoleCount] = {
    {.role = Role::Date, .label = u"Date (or date and time):", .key = u"date"},
    {.role = Role::Time, .label = u"Time:", .key = u"time"},
    {.role = Role::Systolic, .label = u"Systolic:", .key = u"systolic"},
    {.role = Role::Diastolic, .label = u"Diastolic:", .key = u"diastolic"},
    {.role = Role::Pulse, .label = u"Pulse:", .key = u"pulse"},
    {.role = Role::Glucose, .label = u"Glucose:", .key = u"glucose"},
    {.role = Role::Comment, .label = u"Comment:", .key = u"comment"},
    {.role = Role::Person, .label = u"Person:", .key = u"person"},
};

struct Mapping {
    int headerRow = -1; // index of the header among the rows; -1: the file has none
    std::array<int, RoleCount> columns = {-1, -1, -1, -1, -1, -1, -1, -1}; // -1: not in the file
    DateOrder dateOrder = DateOrder::DayFirst;
    readings::GlucoseUnit unit = readings::GlucoseUnit::MgPerDl;

    int& column(Role r) { return columns[std::size_t(r)]; }
    int column(Role r) const { return columns[std::size_t(r)]; }
    bool takesBloodPressure() const {
        return column(Role::Systolic) >= 0 && column(Role::Diastolic) >= 0;
    }
    bool takesGlucose() const { return column(Role::Glucose) >= 0; }
    // A mapping that can give a reading: a date and at least one kind of value.
    bool isUsable() const {
        return column(Role::Date) >= 0 && (takesBloodPressure() || takesGlucose());
    }

    // As a remembered mapping keeps it ("date=0;time=1;...;order=day;unit=mmol"),
    // the header row left out (it is found again in the file).
    QString encode() const;
    static std::optional<Mapping> decode(const QString& text);
    friend bool operator==(const Mapping&, const Mapping&) = default;
};

// The mapping a file's rows suggest.
Mapping detectMapping(const CsvTable& table);
// The header's cells, trimmed, lower case, joined: files with the same
// header share a remembered mapping. Empty when the file has no header.
QString headerSignature(const CsvTable& table, const Mapping& mapping);
// The header row a file's rows suggest (-1 for none): a remembered mapping
// is applied to it.
int findHeaderRow(const CsvTable& table);

// One reading as it will be stored.
struct ImportedReading {
    int line = 0;
    bool bloodPressure = false; // else glucose
    QString person;
    QDate date;
    QTime time; // invalid: none
    int systolic = 0;
    int diastolic = 0;
    int pulse = 0;   // 0: not taken
    int glucose = 0; // mg/dL
    QString comment;
};

struct RowRefusal {
    int line = 0;
    QString reason;
};

// What the mapping makes of the rows after the header: the readings (a row
// with both blood pressure and glucose gives two) and the rows refused.
struct ImportPlan {
    std::vector<ImportedReading> readings;
    std::vector<RowRefusal> refused;
};
// `person` is every reading's person unless the mapping takes it from a
// column. With `rowLimit`, only that many rows are looked at (the preview).
ImportPlan planImport(const CsvTable& table, const Mapping& mapping, const QString& person,
                      int rowLimit = -1);
// One row's outcome: its readings appended, or the reason it is refused.
QString readRow(const CsvRow& row, const Mapping& mapping, const QString& person,
                std::vector<ImportedReading>& out);

// The reasons, written once.
namespace reason {
inline constexpr char16_t NotAReading[] = u"not a reading row";
inline constexpr char16_t NoDate[] = u"no date";
inline constexpr char16_t Duplicate[] = u"duplicate";
} // namespace reason

} // namespace kelvora::exchange
