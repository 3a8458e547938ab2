#pragma once
// Bindings: a control tied to a field of the form's record, for every kind
// of control the forms use. A binding knows how its value goes into and out
// of the record, which widgets answer the history key (Ctrl+H), and what
// view mode does to it. Each control carries its prompt's text as its
// accessible name and an object name ending in its type.

#include "storage/Layout.h"

#include <QList>
#include <QString>

#include <functional>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace kelvora::storage {
class Record;
}

namespace kelvora::ui {

struct FieldBinding {
    storage::Field field{};
    bool memo = false;               // bound to the record's memo instead of a field
    QWidget* control = nullptr;      // what takes the focus first
    QList<QWidget*> historyControls; // where Ctrl+H recalls the field
    std::function<void(const storage::Record&)> load;
    std::function<void(storage::Record&)> store;
    // What view mode does: entries become read-only, lists and buttons are
    // disabled; unset for controls that stay usable (check boxes, option
    // groups, the memo: view mode never writes the record anyway).
    std::function<void()> lockForView;
    bool history = true; // takes part in the history key
    // False when the control holds text that is no value; with `tell` it
    // also says so and takes the focus (OK). Unset for controls whose every
    // text is a value.
    std::function<bool(bool tell)> accept;
};

// The notices of a date or time entry left holding text it cannot read,
// numbered apart from the shared message table.
inline constexpr int DateNotUnderstood = 201;
inline constexpr int TimeNotUnderstood = 202;

// Object names: "PER:PhoneNumber" gives "phoneNumber" + suffix.
QString objectNameFor(storage::Field field, const char* suffix);
// A prompt's text without its accelerator and trailing colon.
QString accessibleNameFor(const QString& prompt);

// A free-text entry: at most maxChars characters and never more UTF-8 bytes
// than the field holds.
FieldBinding bindText(storage::Field field, int maxChars, const QString& prompt, QWidget* parent);
// Digits typed into a pattern in which '#' stands for a digit and every
// other character is stored as it stands: "(###) ###-####", "#'##\"". An
// entry with no digit typed stores a blank.
FieldBinding bindPattern(storage::Field field, const QString& pattern, const QString& prompt,
                         QWidget* parent);
// A whole number of up to `digits` digits, no sign, right-aligned; blank is 0.
FieldBinding bindWholeNumber(storage::Field field, int digits, const QString& prompt,
                             QWidget* parent);
// A date in the short date format with a four-digit year; a time in the
// short time format (other usual forms are taken too; see Formats.h). A
// value the user did not touch is kept exactly (a stamped time keeps its
// hundredths); text that is no date stays in the entry, and leaving the
// entry or OK says so through the error manager. Each is wide enough for
// its longest value.
FieldBinding bindDate(storage::Field field, const QString& prompt, QWidget* parent);
FieldBinding bindTime(storage::Field field, const QString& prompt, QWidget* parent);
// A number shown read-only with `decimals` places, never typed.
FieldBinding bindShownNumber(storage::Field field, int decimals, int widthChars,
                             const QString& prompt, QWidget* parent);
// A check box storing "Y" when checked and a blank when not.
FieldBinding bindCheck(storage::Field field, const QString& text, QWidget* parent);
// An option group: one radio button per text, storing the chosen button's
// text. A stored value that is none of them checks none and is kept.
FieldBinding bindOptions(storage::Field field, const QString& title, const QStringList& options,
                         QWidget* parent);
// The record's memo in a multi-line text of at most maxChars characters.
FieldBinding bindMemo(int maxChars, const QString& prompt, QWidget* parent);

} // namespace kelvora::ui
