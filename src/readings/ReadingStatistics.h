#pragma once
// The figures a doctor reads first, over the readings of a period: for blood
// pressure the means and spreads, the category of the mean and the share of
// readings in each category, the morning and evening means and the
// home-monitoring average; for glucose the mean, spread, coefficient of
// variation, glucose management indicator and the share of readings in each
// range. No widgets: the trends window, the logs and the doctor's summary
// all show what this computes.

#include <QString>

#include <array>
#include <optional>
#include <span>
#include <vector>

namespace kelvora::readings {

// Days are the program's day numbers; a time is minutes since midnight, or
// none when the reading has no time.
struct BpReading {
    int day = 0;
    std::optional<int> minute;
    int systolic = 0;
    int diastolic = 0;
    int pulse = 0; // 0: not taken
};

struct GlucoseReading {
    int day = 0;
    std::optional<int> minute;
    int mgPerDl = 0;
};

// The first and last day of a period, both included.
struct Period {
    int first = 0;
    int last = 0;
    int days() const { return last - first + 1; }
};

// The blood-pressure categories of the two guidelines a household may choose.
enum class BpScheme { AccAha2017, EscEsh2018 };

enum class BpCategory {
    // 2017 ACC/AHA
    Normal,
    Elevated,
    Stage1,
    Stage2,
    Crisis,
    // 2018 ESC/ESH
    Optimal,
    EscNormal,
    HighNormal,
    Grade1,
    Grade2,
    Grade3,
    IsolatedSystolic,
};

// The scheme's categories from the lowest.
std::span<const BpCategory> categoriesOf(BpScheme scheme);
QString categoryName(BpCategory category);
// The category of one pair of values: the higher of what the systolic and
// the diastolic say. ACC/AHA crisis is above 180 and/or above 120; ESC/ESH
// isolated systolic (140 or more over less than 90) is a category of its
// own, whatever grade the systolic alone would reach.
BpCategory categoryOf(BpScheme scheme, double systolic, double diastolic);

struct Spread {
    int count = 0;
    double mean = 0;
    std::optional<double> sd; // sample SD: needs two values
    double minimum = 0;
    double maximum = 0;
};

struct BpStatistics {
    int count = 0;
    double perDay = 0;
    Spread systolic;
    Spread diastolic;
    Spread pulse; // readings with a pulse only
    std::optional<BpCategory> meanCategory;
    // Share (0..1) of readings in each category of the scheme, in the order
    // of categoriesOf().
    std::vector<double> categoryShares;
    struct Pair {
        int count = 0;
        double systolic = 0;
        double diastolic = 0;
    };
    Pair morning; // 04:00-11:59
    Pair evening; // 18:00-23:59
    // The home-monitoring average: the readings of the last 7 days of the
    // period that has readings (its last day the day of the latest
    // reading), the first of the 7 left out, at least 12 of them.
    Pair home;
    bool homeComplete = false;
    int homeMissing = 0; // readings still needed when not complete
};

BpStatistics bloodPressureStatistics(std::span<const BpReading> readings, Period period,
                                     BpScheme scheme);

struct GlucoseStatistics {
    static constexpr double CvLimit = 0.36;
    static constexpr int GmiDays = 14;

    int count = 0;
    Spread value;             // mg/dL
    std::optional<double> cv; // SD / mean
    bool cvHigh = false;
    std::optional<double> gmi; // percent; only when the readings span 14 days
    // Share (0..1) of readings below 54, 54-69, 70-180, 181-250, above 250.
    std::array<double, 5> shares{};
};

GlucoseStatistics glucoseStatistics(std::span<const GlucoseReading> readings);

// Morning and evening as the statistics count them, in minutes since midnight.
inline constexpr int MorningFirst = 4 * 60;
inline constexpr int MorningLast = 11 * 60 + 59;
inline constexpr int EveningFirst = 18 * 60;
inline constexpr int EveningLast = 23 * 60 + 59;
inline constexpr int HomeDays = 7;
inline constexpr int HomeReadings = 12;

} // namespace kelvora::readings
