/*
 * Turns a record's progress field into a number and places it between the walk's first and last
 * values as a whole percentage. valueOf feeds both the bounds and each later reading, so both must
 * come from the same field.
 */
#include "ui/report/ProgressMeasure.h"

#include "storage/Codec.h"
#include "storage/Record.h"

#include <algorithm>
#include <cmath>

namespace kelvora::ui::report {

double ProgressMeasure::valueOf(const storage::Record& record, storage::Field field) {
    switch (field.def().type) {
    case storage::FieldType::Text:
    case storage::FieldType::CString: {
        // Three UTF-16 units fill a double's 48 bits of fraction exactly.
        const QString text = storage::normalizeKeyText(record.text(field));
        double value = 0;
        double scale = 1;
        // Each of up to three characters takes a 16-bit place below the point: "AB" gives 65/65536
        // + 66/65536², so values order as the normalized leading characters do.
        for (qsizetype i = 0; i < std::min<qsizetype>(3, text.size()); ++i) {
            scale /= 65536.0;
            value += text[i].unicode() * scale;
        }
        return value;
    }
    case storage::FieldType::Date:
        return record.date(field);
    case storage::FieldType::Time:
        return record.time(field);
    case storage::FieldType::Short:
    case storage::FieldType::Real:
    case storage::FieldType::Decimal:
        return record.number(field);
    }
    return 0;
}

int ProgressMeasure::percent(double current) const {
    // Equal bounds would divide by zero; an empty walk also leaves both bounds at 0.
    if (m_last == m_first)
        return 0;
    const double share = (current - m_first) / (m_last - m_first);
    // With bounds 10 and 30, a value of 25 gives 0.75, so 75. Descending bounds 30 and 10 give 25
    // for the same value. A value outside the bounds is clamped to 0 or 100.
    return std::clamp(int(std::floor(share * 100.0)), 0, 100);
}

} // namespace kelvora::ui::report
