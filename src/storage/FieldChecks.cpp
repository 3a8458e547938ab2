/*
 * Holds the allowed-value checks for fields and answers three questions over them: which check a
 * field has, whether a record's value passes one, and which check a record fails first. fieldCheck
 * and firstFailure both walk kChecks in its listed order, so the first failing entry is the one
 * returned.
 */
#include "FieldChecks.h"

#include "Fields.h"
#include "Record.h"

#include <array>

namespace kelvora::storage {
namespace {

constexpr std::array<std::string_view, 2> kGenders{"M", "F"};
constexpr std::array<std::string_view, 5> kMaritalStatuses{"Single", "Married", "Living w/Partner", "Divorced",
                                                           "SurvivingSpouse"};

// In record order: the first failure found is the one reported.
const std::array<FieldCheck, 2> kChecks{{
    {PER::GENDER, kGenders, "'M','F'"},
    {PER::MARITALSTATUS, kMaritalStatuses, "'Single','Married','Living w/Partner','Divorced','SurvivingSpouse'"},
}};

} // namespace

const FieldCheck* fieldCheck(Field field) {
    for (const FieldCheck& c : kChecks)
        if (c.field == field)
            return &c;
    return nullptr;
}

bool passes(const FieldCheck& check, const Record& record) {
    // Record::text drops the trailing blanks; a blank value matches nothing.
    const QByteArray value = record.text(check.field).toUtf8();
    // An empty allowed list would make every value fail, since the loop only returns true on a
    // match.
    for (std::string_view allowed : check.allowed)
        if (std::string_view(value.constData(), std::size_t(value.size())) == allowed)
            return true;
    return false;
}

const FieldCheck* firstFailure(const Record& record) {
    // Checks that belong to other tables are skipped, so a record of a table with no entry in
    // kChecks always yields nullptr.
    for (const FieldCheck& c : kChecks)
        if (c.field.tableId == record.tableId() && !passes(c, record))
            return &c;
    return nullptr;
}

} // namespace kelvora::storage
