#pragma once
// The values a reading can possibly hold, and the glucose units. The entry
// forms and the import refuse a value outside its range; a stored value
// outside it (typed before the check existed, or written by another
// program) still shows and prints as it is.

#include <QString>

namespace kelvora::readings {

enum class Measure { Systolic, Diastolic, Pulse, Glucose };

struct ValueRange {
    Measure measure;
    const char16_t* name; // as a message names the field
    int low;              // inclusive, in the stored unit: mmHg, beats a minute, mg/dL
    int high;             // inclusive
};

inline constexpr ValueRange valueRanges[] = {
    {.measure = Measure::Systolic, .name = u"Systolic", .low = 50, .high = 300},
    {.measure = Measure::Diastolic, .name = u"Diastolic", .low = 20, .high = 200},
    {.measure = Measure::Pulse, .name = u"Pulse", .low = 20, .high = 250},
    {.measure = Measure::Glucose, .name = u"Glucose", .low = 10, .high = 900},
};

constexpr const ValueRange& rangeOf(Measure measure) {
    for (const ValueRange& range : valueRanges)
        if (range.measure == measure)
            return range;
    return valueRanges[0]; // unreachable: every measure has its row
}

// Glucose is stored in mg/dL; a person may read and type it in mmol/L.
enum class GlucoseUnit { MgPerDl, MmolPerL };

inline constexpr double mgPerDlInMmolPerL = 18.016;

// A value in mmol/L as stored: the nearest whole mg/dL.
int mgPerDlFromMmol(double mmolPerL);
// A stored value in mmol/L, to one decimal (half away from zero).
double mmolFromMgPerDl(int mgPerDl);
// A stored glucose value as the chosen unit shows it: "99" or "5.5".
QString glucoseText(int mgPerDl, GlucoseUnit unit);
// The unit's name as prompts and headings show it: "mg/dL" or "mmol/L".
QString unitName(GlucoseUnit unit);

// Why the value cannot be stored, naming the field and its range in the
// unit the person works in ("Glucose must be between 0.6 and 50.0 mmol/L.");
// empty when it can.
QString refusal(Measure measure, int storedValue, GlucoseUnit unit = GlucoseUnit::MgPerDl);
// The same for a whole blood-pressure reading: each value in its range and
// the diastolic below the systolic. A pulse of 0 is a pulse not taken.
QString bloodPressureRefusal(int systolic, int diastolic, int pulse);

} // namespace kelvora::readings
