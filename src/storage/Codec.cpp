/*
 * Encodes and decodes the fixed-width bytes of each field type, and maps dates and times to the
 * whole numbers the rest of the code works with. Date and time writers zero-fill their four bytes
 * first, so a number they cannot encode leaves the empty form, which reads back as 0. The text
 * writers share fitUtf8, so stored text is never cut inside a UTF-8 character.
 */
#include "Codec.h"

#include <cstring>

namespace kelvora::storage {
namespace {

// 28 December 1800 is day 0.
const qint64 kEpochJulianDay = QDate(1800, 12, 28).toJulianDay();

// Unsigned, so a byte of 0x80 or above is not sign-extended before the shifts and ORs that combine
// bytes.
unsigned char byteAt(const char* p, int i) { return static_cast<unsigned char>(p[i]); }

} // namespace

int dateNumber(QDate date) {
    if (!date.isValid())
        return 0;
    const qint64 n = date.toJulianDay() - kEpochJulianDay;
    // An invalid date and one outside the stored range both give 0, the same number as no date.
    if (n < MinDateNumber || n > MaxDateNumber)
        return 0;
    return static_cast<int>(n);
}

QDate dateFromNumber(int number) {
    if (number < MinDateNumber || number > MaxDateNumber)
        return {};
    return QDate::fromJulianDay(kEpochJulianDay + number);
}

int timeNumber(QTime time) {
    if (!time.isValid())
        return 0;
    // Milliseconds are cut, not rounded, to hundredths; the +1 keeps midnight (1) apart from no
    // time (0). Example: 12:00:00.00 is 4320000 + 1 = 4320001.
    return time.msecsSinceStartOfDay() / 10 + 1;
}

QTime timeFromNumber(int number) {
    if (number < 1 || number > MaxTimeNumber)
        return {};
    return QTime::fromMSecsSinceStartOfDay((number - 1) * 10);
}

int readDate(const char* bytes) {
    const int day = byteAt(bytes, 0);
    const int month = byteAt(bytes, 1);
    const int year = byteAt(bytes, 2) | (byteAt(bytes, 3) << 8);
    if (day == 0 && month == 0 && year == 0)
        return 0;
    // Checked before validity, so a year that is too late clamps to the last date instead of
    // reading as no date.
    if (year > 9999)
        return MaxDateNumber;
    if (!QDate::isValid(year, month, day))
        return 0;
    return dateNumber(QDate(year, month, day));
}

void writeDate(char* bytes, int number) {
    std::memset(bytes, 0, 4);
    const QDate d = dateFromNumber(number);
    if (!d.isValid())
        return;
    bytes[0] = static_cast<char>(d.day());
    bytes[1] = static_cast<char>(d.month());
    bytes[2] = static_cast<char>(d.year() & 0xff);
    bytes[3] = static_cast<char>(d.year() >> 8);
}

int readTime(const char* bytes) {
    const int hundredths = byteAt(bytes, 0);
    const int seconds = byteAt(bytes, 1);
    const int minutes = byteAt(bytes, 2);
    const int hours = byteAt(bytes, 3);
    if (hundredths == 0 && seconds == 0 && minutes == 0 && hours == 0)
        return 0;
    if (hundredths > 99 || seconds > 59 || minutes > 59 || hours > 23)
        return 0;
    // Gives the same number as timeNumber: 12:00:00.00, stored as 0, 0, 0, 12, reads as 4320001.
    return ((hours * 60 + minutes) * 60 + seconds) * 100 + hundredths + 1;
}

void writeTime(char* bytes, int number) {
    std::memset(bytes, 0, 4);
    if (number < 1 || number > MaxTimeNumber)
        return;
    int rest = number - 1;
    bytes[0] = static_cast<char>(rest % 100);
    rest /= 100;
    bytes[1] = static_cast<char>(rest % 60);
    rest /= 60;
    bytes[2] = static_cast<char>(rest % 60);
    bytes[3] = static_cast<char>(rest / 60);
}

std::int16_t readShort(const char* bytes) {
    return static_cast<std::int16_t>(byteAt(bytes, 0) | (byteAt(bytes, 1) << 8));
}

void writeShort(char* bytes, std::int16_t value) {
    const auto u = static_cast<std::uint16_t>(value);
    bytes[0] = static_cast<char>(u & 0xff);
    bytes[1] = static_cast<char>(u >> 8);
}

double readReal(const char* bytes) {
    std::uint64_t u = 0;
    // Bytes are assembled least significant first, so the order in the file does not depend on the
    // host.
    for (int i = 7; i >= 0; --i)
        u = (u << 8) | byteAt(bytes, i);
    double d;
    std::memcpy(&d, &u, sizeof d);
    return d;
}

void writeReal(char* bytes, double value) {
    std::uint64_t u;
    std::memcpy(&u, &value, sizeof u);
    for (int i = 0; i < 8; ++i) {
        bytes[i] = static_cast<char>(u & 0xff);
        u >>= 8;
    }
}

std::int64_t readDecimalCents(const char* bytes) {
    // Any nonzero sign nibble reads as negative, not only F.
    const bool negative = (byteAt(bytes, 0) >> 4) != 0;
    std::int64_t value = 0;
    // Nibbles 1 to 7 are the digits: odd ones are the low half of a byte, even ones the high half.
    for (int nibble = 1; nibble < 8; ++nibble) {
        const int b = byteAt(bytes, nibble / 2);
        const int digit = (nibble % 2) ? (b & 0x0f) : (b >> 4);
        if (digit > 9)
            return 0; // not a packed decimal: read as zero rather than nonsense
        value = value * 10 + digit;
    }
    return negative ? -value : value;
}

void writeDecimalCents(char* bytes, std::int64_t cents) {
    std::memset(bytes, 0, 4);
    if (cents > MaxDecimalCents || cents < -MaxDecimalCents)
        return;
    const bool negative = cents < 0;
    std::int64_t rest = negative ? -cents : cents;
    // Writes digits from the last nibble back: 12345.67, as 1234567 cents, becomes 01 23 45 67,
    // and its negative sets the sign nibble, giving F1 23 45 67.
    for (int nibble = 7; nibble >= 1; --nibble) {
        const int digit = static_cast<int>(rest % 10);
        rest /= 10;
        auto& b = reinterpret_cast<unsigned char&>(bytes[nibble / 2]);
        b = static_cast<unsigned char>((nibble % 2) ? ((b & 0xf0) | digit) : ((b & 0x0f) | (digit << 4)));
    }
    if (negative && cents != 0)
        bytes[0] = static_cast<char>(byteAt(bytes, 0) | 0xf0);
}

QByteArray fitUtf8(const QString& text, int maxBytes) {
    QByteArray utf8 = text.toUtf8();
    if (utf8.size() <= maxBytes)
        return utf8;
    // Step back over continuation bytes (10xxxxxx) to the start of the
    // character that does not fit, and cut there.
    int cut = maxBytes;
    // utf8[cut] exists because the text is longer than maxBytes. Example: "é" (two bytes) with
    // maxBytes 1 steps back to 0 and returns empty.
    while (cut > 0 && (static_cast<unsigned char>(utf8[cut]) & 0xc0) == 0x80)
        --cut;
    utf8.truncate(cut);
    return utf8;
}

QString readText(const char* bytes, int width) {
    int n = width;
    while (n > 0 && (bytes[n - 1] == ' ' || bytes[n - 1] == '\0'))
        --n;
    return QString::fromUtf8(bytes, n);
}

void writeText(char* bytes, int width, const QString& text) {
    const QByteArray utf8 = fitUtf8(text, width);
    std::memcpy(bytes, utf8.constData(), std::size_t(utf8.size()));
    // Pads the rest with blanks, which readText strips again along with any trailing NULs.
    std::memset(bytes + utf8.size(), ' ', std::size_t(width - utf8.size()));
}

QString readCString(const char* bytes, int width) {
    const auto* end = static_cast<const char*>(std::memchr(bytes, '\0', std::size_t(width)));
    // With no NUL inside the width, the last byte is left out, matching the width - 1 bytes that
    // writeCString stores.
    const int n = end ? int(end - bytes) : width - 1;
    return QString::fromUtf8(bytes, n);
}

void writeCString(char* bytes, int width, const QString& text) {
    const QByteArray utf8 = fitUtf8(text, width - 1);
    // Zero-filling first leaves at least the last byte zero, since at most width - 1 bytes are
    // copied.
    std::memset(bytes, 0, std::size_t(width));
    std::memcpy(bytes, utf8.constData(), std::size_t(utf8.size()));
}

QString cutToChars(const QString& text, int chars) {
    if (text.size() <= chars)
        return text;
    qsizetype cut = chars;
    // With chars 3, "ab" plus an emoji (four units) would end on the emoji's high surrogate, so it
    // is cut to "ab".
    if (cut > 0 && text.at(cut - 1).isHighSurrogate())
        --cut;
    return text.left(cut);
}

QString normalizeKeyText(const QString& text) {
    qsizetype n = text.size();
    // Only blanks are stripped here, not the NULs that readText also drops.
    while (n > 0 && text.at(n - 1) == QLatin1Char(' '))
        --n;
    return text.left(n).toUpper();
}

} // namespace kelvora::storage
