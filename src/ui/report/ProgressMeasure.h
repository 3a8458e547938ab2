#pragma once
// How far a walk has got, from where the current record's progress field
// lies between its values in the first and the last record of the walk.
// Works in either direction: a descending key simply runs from high to low.

#include "storage/Layout.h"

namespace kelvora::storage {
class Record;
}

namespace kelvora::ui::report {

class ProgressMeasure final {
public:
    // The field's value as a number: numbers, date and time numbers as they
    // are; text by its first characters as the key orders it.
    static double valueOf(const storage::Record& record, storage::Field field);

    void setBounds(double first, double last) {
        m_first = first;
        m_last = last;
    }
    // 0 to 100. A walk whose first and last values are equal shows 0 until
    // it ends.
    int percent(double current) const;

private:
    double m_first = 0;
    double m_last = 0;
};

} // namespace kelvora::ui::report
