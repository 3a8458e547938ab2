#pragma once
// How a value prints: as stored text, as a number with a given count of
// positions and decimals ("two decimals in six positions"), as a date in the
// locale's long or short form, or as a time in the short form.

#include <QDate>
#include <QString>
#include <QTime>
#include <QVariant>

namespace kelvora::ui::report {

class Picture final {
public:
    enum class Kind { Text, Number, LongDate, ShortDate, ShortTime };

    Picture() = default;
    static Picture text() { return {}; }
    // Up to `positions` characters, point and decimals included. A number
    // too wide still prints whole: a cut figure on a medical log would lie.
    static Picture number(int positions, int decimals = 0) {
        return Picture(Kind::Number, positions, decimals);
    }
    static Picture longDate() { return Picture(Kind::LongDate, 0, 0); }
    static Picture shortDate() { return Picture(Kind::ShortDate, 0, 0); }
    static Picture shortTime() { return Picture(Kind::ShortTime, 0, 0); }

    Kind kind() const { return m_kind; }
    int positions() const { return m_positions; }
    int decimals() const { return m_decimals; }

    // Dates and times come as their numbers (0 prints nothing) or as QDate
    // and QTime; numbers round half away from zero.
    QString format(const QVariant& value) const;

private:
    Picture(Kind kind, int positions, int decimals)
        : m_kind(kind)
        , m_positions(positions)
        , m_decimals(decimals) {}

    Kind m_kind = Kind::Text;
    int m_positions = 0;
    int m_decimals = 0;
};

// The locale's long date without the weekday ("March 5, 2024"), its short
// date always with a four-digit year, its short time.
QString longDateText(QDate date);
QString shortDateText(QDate date);
QString shortTimeText(QTime time);

} // namespace kelvora::ui::report
