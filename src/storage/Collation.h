#pragma once
// How text key components order: by the user's language, accents beside
// their base letters, letter case ignored. A text key column holds
//     the text's collation sort key (secondary strength, of the text as keys
//     compare it: trailing blanks removed, upper case), its end byte 0,
//     then that text in UTF-8
// as a BLOB, which SQLite compares byte for byte: reading in key order stays
// a plain index walk, with no comparison calling back into the program.
// The sort key orders by base letters first, then accents; the text after
// it keeps texts that the language's order holds equal (or ignores) apart,
// so two keys are equal exactly when their upper-cased texts are. Blank
// text is the empty BLOB.
//
// The keys of a file are built for one language, recorded in the file
// (name()). A file opened under another language, or another collator
// version, has its keys built anew when it is opened.

#include <QByteArray>
#include <QLocale>
#include <QString>

namespace kelvora::storage::collation {

// The language keys follow in this process: the default QLocale's at first
// use. Changing it affects keys computed afterwards only.
void setLocale(const QLocale& locale);
QLocale locale();

// The language and the collator's version, as files record them.
QString name();

// A text's key value as described above.
QByteArray keyOf(const QString& text);

} // namespace kelvora::storage::collation
