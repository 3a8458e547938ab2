#pragma once
// The whole-record check that runs before every insert and update: fields in
// record order, stopping at the first that fails. Only PersonsName has
// checks: gender and marital status must be one of their listed values,
// exactly (letter case included, trailing blanks ignored).

#include "Layout.h"

#include <QString>

namespace kelvora::storage {

class Record;

struct FieldCheck {
    Field field;
    std::span<const std::string_view> allowed;
    std::string_view listText; // %Message of the "Value Error" message
};

// The check of one field, or nullptr when the field has none.
const FieldCheck* fieldCheck(Field field);
bool passes(const FieldCheck& check, const Record& record);
// The first failing check of the record in field order, or nullptr.
const FieldCheck* firstFailure(const Record& record);

} // namespace kelvora::storage
