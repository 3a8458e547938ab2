/*
 * Turns a parsed CSV table into a column mapping, and that mapping into readings. detectMapping
 * first looks for a header row among the first rows with findHeaderRow. When it finds one,
 * headings are matched to roles by pattern; when it does not, guessFromContent classifies each
 * column by what its cells hold. The date order and glucose unit are then guessed from the data.
 * Mapping::encode and decode turn a mapping into semicolon-separated key=value text and back.
 * planImport passes every row except the header to readRow, which appends one or two
 * ImportedReadings or returns the reason the row is refused.
 */
#include "exchange/ImportMapping.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace kelvora::exchange {
namespace {

using readings::GlucoseUnit;
using readings::Measure;

// Besides limiting the header search, column guessing and unit guessing, ten times this value caps
// how many date cells detectMapping samples for the date order (300).
constexpr int LooksAhead = 30; // rows read to find the header or guess the columns

// The role a header's cell names, if any.
std::optional<Role> roleOfHeading(const QString& cell) {
    // Patterns are tested on the trimmed, lower-cased cell, in order, and the first match wins.
    // For example, "Date and time" is Date because Date is tested before Time. "Device Timestamp"
    // is also Date: "device$" only excludes a heading that ends in device.
    const QString h = cell.trimmed().toLower();
    // A new expression is compiled on each call. Patterns are unanchored unless they carry ^ or $,
    // so they match anywhere in the heading.
    auto has = [&h](const char* pattern) {
        return QRegularExpression(QString::fromLatin1(pattern)).match(h).hasMatch();
    };
    // The exclusions are tested first so that a heading such as "carb reading" gives no role
    // instead of Glucose through "reading".
    if (h.isEmpty() || has("insulin|carb|food|ketone|alarm|event|type|serial|device$"))
        return std::nullopt;
    if (has("\\b(date|datum|day|timestamp|fecha)|^date"))
        return Role::Date;
    if (has("\\b(time|zeit|uhrzeit|hour)\\b"))
        return Role::Time;
    if (has("\\b(sys|systolic|systole|sbp)\\b"))
        return Role::Systolic;
    if (has("\\b(dia|diastolic|diastole|dbp)\\b"))
        return Role::Diastolic;
    if (has("\\b(pulse|puls|heart ?rate|hr|bpm)\\b"))
        return Role::Pulse;
    if (has("glucose|\\bbg\\b|sugar|mg/dl|mmol|\\breading\\b"))
        return Role::Glucose;
    if (has("\\b(comments?|notes?|memo|remarks?|tags?|notiz|bemerkung|kommentar)\\b"))
        return Role::Comment;
    if (has("\\b(person|name|patient)\\b"))
        return Role::Person;
    return std::nullopt;
}

// Placeholders that count as an empty cell. Lower-casing first means "N/A" and "NULL" also count.
bool isAbsent(const QString& cell) {
    const QString c = cell.trimmed().toLower();
    return c.isEmpty() || c == u"-" || c == u"--" || c == u"null" || c == u"n/a" || c == u"na";
}

// A number as exports write it: a decimal comma read as a point.
std::optional<double> numberOf(const QString& cell) {
    // The comma becomes a point only when there is no point and exactly one comma, so "5,6" reads
    // 5.6 and "1,2,3" is left as it is. Only finite results count as numbers.
    QString c = cell.trimmed();
    if (!c.contains(u'.') && c.count(u',') == 1)
        c.replace(u',', u'.');
    bool ok = false;
    const double value = c.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// A column of -1 (role not mapped) or past the end of a short row gives an empty string, which
// isAbsent treats as absent. This lets callers pass m.column(role) unchecked.
QString cellAt(const CsvRow& row, int column) {
    return column >= 0 && column < row.fields.size() ? row.fields[column] : QString();
}

// Columns guessed from what the first rows hold, for a file with no header.
void guessFromContent(const CsvTable& table, Mapping& m) {
    // The number of columns is that of the widest row among the first LooksAhead rows.
    int columns = 0;
    const int rows = int(std::min<qsizetype>(table.rows.size(), LooksAhead));
    for (int r = 0; r < rows; ++r)
        columns = std::max(columns, int(table.rows[r].fields.size()));
    std::vector<int> numeric;
    std::vector<double> medians;
    for (int c = 0; c < columns; ++c) {
        int dates = 0, times = 0, filled = 0;
        std::vector<double> numbers;
        // Each filled cell is counted as a date, else a time, else a number; text of any other
        // kind counts only toward filled.
        for (int r = 0; r < rows; ++r) {
            const QString cell = cellAt(table.rows[r], c);
            if (isAbsent(cell))
                continue;
            ++filled;
            if (parseWhen(cell, DateOrder::DayFirst) || parseWhen(cell, DateOrder::MonthFirst))
                ++dates;
            else if (parseTime(cell))
                ++times;
            else if (const auto n = numberOf(cell))
                numbers.push_back(*n);
        }
        if (filled == 0)
            continue;
        // A column claims a role when more than half its filled cells are of that kind: with 10
        // filled and 6 dates, 12 > 10 makes it Date. Only the first such column takes Date or
        // Time. The comment column is the first mostly-text column seen after Date is set.
        if (dates * 2 > filled && m.column(Role::Date) < 0)
            m.column(Role::Date) = c;
        else if (times * 2 > filled && m.column(Role::Time) < 0)
            m.column(Role::Time) = c;
        else if (int(numbers.size()) * 2 > filled) {
            // Sorted so that the upper median can be taken: [70, 80, 90, 100] gives index 2, which
            // is 90.
            std::sort(numbers.begin(), numbers.end());
            numeric.push_back(c);
            medians.push_back(numbers[numbers.size() / 2]);
        } else if (m.column(Role::Comment) < 0 && m.column(Role::Date) >= 0)
            m.column(Role::Comment) = c;
    }
    // Two numbers, the second below the first, are a pressure; one is glucose.
    if (numeric.size() >= 2 && medians[1] < medians[0]) {
        m.column(Role::Systolic) = numeric[0];
        m.column(Role::Diastolic) = numeric[1];
        if (numeric.size() >= 3)
            m.column(Role::Pulse) = numeric[2];
    } else if (!numeric.empty()) {
        m.column(Role::Glucose) = numeric[0];
    }
}

// Called only when a glucose column is mapped. A heading is checked for "mmol" before "mg".
// Without a header, the count starts at row 0 because headerRow is -1. For example, values 5.4,
// 6.8 and 120 give small 2 and large 1, so the unit is mmol/L. A tie gives mg/dL.
GlucoseUnit guessUnit(const CsvTable& table, const Mapping& m) {
    const int column = m.column(Role::Glucose);
    if (m.headerRow >= 0) {
        const QString heading = cellAt(table.rows[m.headerRow], column).toLower();
        if (heading.contains(u"mmol"))
            return GlucoseUnit::MmolPerL;
        if (heading.contains(u"mg"))
            return GlucoseUnit::MgPerDl;
    }
    // Values in mmol/L stay below 35; in mg/dL they rarely fall below 40.
    int small = 0, large = 0;
    for (int r = m.headerRow + 1; r < table.rows.size() && r < m.headerRow + 1 + LooksAhead; ++r)
        if (const auto n = numberOf(cellAt(table.rows[r], column)))
            (*n < 35 ? small : large)++;
    return small > large ? GlucoseUnit::MmolPerL : GlucoseUnit::MgPerDl;
}

// These names are what encode writes and what decode accepts. Any value outside the three cases
// gives an empty string.
QString orderName(DateOrder order) {
    switch (order) {
    case DateOrder::DayFirst:
        return QStringLiteral("day");
    case DateOrder::MonthFirst:
        return QStringLiteral("month");
    case DateOrder::YearFirst:
        return QStringLiteral("year");
    }
    return {};
}

} // namespace

// Returns the first of the first LooksAhead rows that has both a date or time heading and a
// systolic, diastolic or glucose heading. A row "Date, Pulse" does not qualify, because pulse,
// comment and person headings do not count as values.
int findHeaderRow(const CsvTable& table) {
    const int rows = int(std::min<qsizetype>(table.rows.size(), LooksAhead));
    for (int r = 0; r < rows; ++r) {
        bool date = false;
        bool value = false;
        for (const QString& cell : table.rows[r].fields) {
            // A heading is words, never a value.
            if (numberOf(cell) || parseWhen(cell, DateOrder::DayFirst))
                continue;
            const std::optional<Role> role = roleOfHeading(cell);
            date = date || role == Role::Date || role == Role::Time;
            value =
                value || role == Role::Systolic || role == Role::Diastolic || role == Role::Glucose;
        }
        if (date && value)
            return r;
    }
    return -1;
}

// With a header, each role takes the first column whose heading names it. For "Date, Glucose
// mg/dL, Glucose mmol/L", glucose is column 1 and the mmol column is ignored.
Mapping detectMapping(const CsvTable& table) {
    Mapping m;
    m.headerRow = findHeaderRow(table);
    if (m.headerRow >= 0) {
        const QStringList& header = table.rows[m.headerRow].fields;
        for (int c = 0; c < header.size(); ++c)
            if (const std::optional<Role> role = roleOfHeading(header[c]);
                role && m.column(*role) < 0)
                m.column(*role) = c;
    } else {
        guessFromContent(table, m);
    }
    QStringList dates;
    // Starts at row 0 when there is no header. If no Date column is mapped, every cell is empty,
    // so no samples are collected.
    for (int r = m.headerRow + 1; r < table.rows.size() && dates.size() < LooksAhead * 10; ++r)
        if (const QString cell = cellAt(table.rows[r], m.column(Role::Date)); !isAbsent(cell))
            dates.append(cell);
    m.dateOrder = guessDateOrder(dates);
    if (m.takesGlucose())
        m.unit = guessUnit(table, m);
    return m;
}

// For example, the header cells " Date " and "Glucose" give "date|glucose". A header row out of
// range also gives an empty string.
QString headerSignature(const CsvTable& table, const Mapping& mapping) {
    if (mapping.headerRow < 0 || mapping.headerRow >= table.rows.size())
        return {};
    QStringList cells;
    for (const QString& cell : table.rows[mapping.headerRow].fields)
        cells.append(cell.trimmed().toLower());
    return cells.join(u'|');
}

// Every role is written in roleNames order, followed by order and unit. Any unit other than
// MmolPerL is written as "mg".
QString Mapping::encode() const {
    QStringList parts;
    for (const RoleName& r : roleNames)
        parts.append(QString::fromUtf16(r.key) + u'=' + QString::number(column(r.role)));
    parts.append(QStringLiteral("order=") + orderName(dateOrder));
    parts.append(QStringLiteral("unit=") +
                 (unit == GlucoseUnit::MmolPerL ? QStringLiteral("mmol") : QStringLiteral("mg")));
    return parts.join(u';');
}

// One unknown order or unit, a non-integer column, or a column outside -1..1000 rejects the whole
// text. A part without '=' has an empty value, fails toInt and also rejects it. section(u'=', 1)
// keeps everything after the first '='. headerRow stays -1 and is left for the caller to set.
std::optional<Mapping> Mapping::decode(const QString& text) {
    Mapping m;
    int found = 0;
    for (const QString& part : text.split(u';', Qt::SkipEmptyParts)) {
        const QString key = part.section(u'=', 0, 0);
        const QString value = part.section(u'=', 1);
        if (key == u"order") {
            const std::array<DateOrder, 3> orders = {DateOrder::DayFirst, DateOrder::MonthFirst,
                                                     DateOrder::YearFirst};
            bool known = false;
            for (DateOrder o : orders)
                if (orderName(o) == value) {
                    m.dateOrder = o;
                    known = true;
                }
            if (!known)
                return std::nullopt;
            continue;
        }
        if (key == u"unit") {
            if (value != u"mg" && value != u"mmol")
                return std::nullopt;
            m.unit = value == u"mmol" ? GlucoseUnit::MmolPerL : GlucoseUnit::MgPerDl;
            continue;
        }
        bool ok = false;
        const int column = value.toInt(&ok);
        // A numeric key that is not a role name passes this check but adds nothing to found.
        if (!ok || column < -1 || column > 1000)
            return std::nullopt;
        for (const RoleName& r : roleNames)
            if (key == QStringView(r.key)) {
                m.column(r.role) = column;
                ++found;
            }
    }
    if (found != RoleCount || !m.isUsable())
        return std::nullopt;
    return m;
}

// Checks run in a fixed order: no value at all, then a cell that is not a number, then half a
// pressure, then the date, the time and the ranges. Readings are gathered in taken and appended
// only at the end, so a row refused for its glucose leaves no pressure reading behind.
QString readRow(const CsvRow& row, const Mapping& m, const QString& person,
                std::vector<ImportedReading>& out) {
    // Each value: absent, a number, or text where a number should be.
    struct Value {
        bool present = false;
        double number = 0;
    };
    QString bad;
    // Text where a number should be counts as present, so the row is refused with that text rather
    // than as not a reading. Only the first such cell is described, because bad is set once.
    auto valueOf = [&](Role role, Measure measure) {
        const QString cell = cellAt(row, m.column(role));
        if (m.column(role) < 0 || isAbsent(cell))
            return Value{};
        if (const auto n = numberOf(cell))
            return Value{.present = true, .number = *n};
        if (bad.isEmpty()) {
            const QString name = QString::fromUtf16(readings::rangeOf(measure).name);
            const QString word = cell.trimmed().toLower();
            // Meters write these for a reading beyond what they can measure.
            if (word == u"low" || word == u"high" || word == u"lo" || word == u"hi")
                bad =
                    QStringLiteral("value out of range: %1 reads \"%2\"").arg(name, cell.trimmed());
            else
                bad = QStringLiteral("not a number: %1 reads \"%2\"").arg(name, cell.trimmed());
        }
        return Value{.present = true, .number = 0};
    };
    // Pressure values are read only when both systolic and diastolic are mapped. With only
    // systolic mapped, the row carries no pressure.
    const Value sys = m.takesBloodPressure() ? valueOf(Role::Systolic, Measure::Systolic) : Value{};
    const Value dia =
        m.takesBloodPressure() ? valueOf(Role::Diastolic, Measure::Diastolic) : Value{};
    const Value pulse = m.takesBloodPressure() ? valueOf(Role::Pulse, Measure::Pulse) : Value{};
    const Value glucose = m.takesGlucose() ? valueOf(Role::Glucose, Measure::Glucose) : Value{};
    const bool pressure = sys.present || dia.present;
    if (!pressure && !glucose.present)
        return QString::fromUtf16(reason::NotAReading);
    if (!bad.isEmpty())
        return bad;
    // For example, systolic 130 with an empty diastolic cell gives "not a reading row: Diastolic
    // missing".
    if (pressure && !(sys.present && dia.present))
        return QStringLiteral("not a reading row: %1 missing")
            .arg(sys.present ? QStringLiteral("Diastolic") : QStringLiteral("Systolic"));

    const std::optional<When> when = parseWhen(cellAt(row, m.column(Role::Date)), m.dateOrder);
    if (!when)
        return QString::fromUtf16(reason::NoDate);
    // The date cell's own time is kept unless a mapped Time column has a filled cell, which
    // replaces it. A time cell that cannot be parsed refuses the row.
    QTime time = when->time;
    if (m.column(Role::Time) >= 0) {
        const QString cell = cellAt(row, m.column(Role::Time));
        if (!isAbsent(cell)) {
            const std::optional<QTime> t = parseTime(cell);
            if (!t)
                return QStringLiteral("no time: \"%1\" is not a time").arg(cell.trimmed());
            time = *t;
        }
    }

    ImportedReading base;
    base.line = row.line;
    base.person = person;
    // A filled person cell replaces the chosen person for that row only.
    if (m.column(Role::Person) >= 0 && !isAbsent(cellAt(row, m.column(Role::Person))))
        base.person = cellAt(row, m.column(Role::Person)).trimmed();
    base.date = when->date;
    base.time = time;
    // A comment is one line in the reading; its other blanks are the writer's.
    base.comment = cellAt(row, m.column(Role::Comment)).replace(u'\n', u' ').trimmed();

    std::vector<ImportedReading> taken;
    if (pressure) {
        ImportedReading r = base;
        r.bloodPressure = true;
        // lround rounds halves away from zero, so 120.5 is stored as 121.
        r.systolic = int(std::lround(sys.number));
        r.diastolic = int(std::lround(dia.number));
        r.pulse = pulse.present ? int(std::lround(pulse.number)) : 0;
        if (const QString why = readings::bloodPressureRefusal(r.systolic, r.diastolic, r.pulse);
            !why.isEmpty())
            return QStringLiteral("value out of range: ") + why;
        taken.push_back(r);
    }
    if (glucose.present) {
        ImportedReading r = base;
        // Glucose is always stored in mg/dL. mmol/L values are converted, and mg/dL values are
        // rounded.
        r.glucose = m.unit == GlucoseUnit::MmolPerL ? readings::mgPerDlFromMmol(glucose.number)
                                                    : int(std::lround(glucose.number));
        if (const QString why = readings::refusal(Measure::Glucose, r.glucose, m.unit);
            !why.isEmpty())
            return QStringLiteral("value out of range: ") + why;
        taken.push_back(r);
    }
    // Reached only after every check on the row has passed.
    out.insert(out.end(), taken.begin(), taken.end());
    return {};
}

// The header row is skipped and not counted toward rowLimit. With rowLimit 20, twenty other rows
// are looked at; with -1, every row is.
ImportPlan planImport(const CsvTable& table, const Mapping& mapping, const QString& person,
                      int rowLimit) {
    ImportPlan plan;
    int looked = 0;
    for (int r = 0; r < table.rows.size(); ++r) {
        if (r == mapping.headerRow)
            continue;
        if (rowLimit >= 0 && looked++ >= rowLimit)
            break;
        const CsvRow& row = table.rows[r];
        // Title lines above the header are no readings; they are listed all
        // the same, so that every line of the file is accounted for.
        const QString why = r < mapping.headerRow ? QString::fromUtf16(reason::NotAReading)
                                                  : readRow(row, mapping, person, plan.readings);
        if (!why.isEmpty())
            plan.refused.push_back({.line = row.line, .reason = why});
    }
    return plan;
}

} // namespace kelvora::exchange
