#pragma once
// A person's age as the form shows it: days up to 60 days, months up to 24
// months, whole years from then on. The stored age is the number the text
// begins with (0 for "***").

#include <QDate>
#include <QString>

namespace kelvora::people {

struct Age {
    QString text; // "45 DAYS", "18 MOS", "30 YRS" or "***"
    double value;
};

Age ageOn(QDate birth, QDate today);

} // namespace kelvora::people
