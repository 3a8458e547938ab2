#pragma once
// Byte codecs for every field type, and the date and time numbers that all
// calculations use. Date numbers count days since 28 December 1800 (so
// 1 January 1801 is 4); time numbers are hundredths of a second since midnight
// plus one. 0 means "no date" / "no time".

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QTime>
#include <cstdint>

namespace kelvora::storage {

inline constexpr int MinDateNumber = 4;        // 1 January 1801
inline constexpr int MaxDateNumber = 2994626;  // 31 December 9999
inline constexpr int MaxTimeNumber = 8640000;  // 23:59:59.99

// Date numbers and calendar dates. Out-of-range numbers give an invalid QDate.
int dateNumber(QDate date);
QDate dateFromNumber(int number);
int timeNumber(QTime time);
QTime timeFromNumber(int number);

// Stored date: a day that does not exist reads 0, a year above 9999 reads
// 31 December 9999; writing a number outside 4..2994626 stores no date.
int readDate(const char* bytes);
void writeDate(char* bytes, int number);
// Stored time: writing a number outside 1..8640000 stores no time.
int readTime(const char* bytes);
void writeTime(char* bytes, int number);

std::int16_t readShort(const char* bytes);
void writeShort(char* bytes, std::int16_t value);
double readReal(const char* bytes);
void writeReal(char* bytes, double value);

// Packed decimal with 7 digits, 2 after the point; the value in hundredths.
// The first nibble is the sign (0 plus, F minus), the digits follow, most
// significant first. Values beyond +-99999.99 store zero.
inline constexpr std::int64_t MaxDecimalCents = 9999999;
std::int64_t readDecimalCents(const char* bytes);
void writeDecimalCents(char* bytes, std::int64_t cents);

// UTF-8 text of at most maxBytes bytes, never cut inside a character.
QByteArray fitUtf8(const QString& text, int maxBytes);
// Blank-padded text: read without trailing blanks.
QString readText(const char* bytes, int width);
void writeText(char* bytes, int width, const QString& text);
// Zero-terminated text: at most width - 1 bytes, zero-filled after.
QString readCString(const char* bytes, int width);
void writeCString(char* bytes, int width, const QString& text);

// At most `chars` characters, never cut between the halves of a surrogate pair.
QString cutToChars(const QString& text, int chars);

// Text as keys compare it: trailing blanks removed, upper case.
QString normalizeKeyText(const QString& text);

} // namespace kelvora::storage
