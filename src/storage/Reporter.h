#pragma once
// How the storage layer tells the user about a failure without knowing about
// windows: it names the message by its number and fills the placeholders;
// the error manager (ui) shows it. Fatal messages (12, 26, 29) end the
// program inside report(); when report() returns anyway (tests), the caller
// treats the operation as failed.

#include <QString>

namespace kelvora::storage {

// The numbered messages a user can meet, named once here and used by name
// everywhere (the error manager's table in ui/Messages.cpp holds their texts).
namespace msg {
inline constexpr int RecordRetrievalError = 1;
inline constexpr int AccessDenied = 2;
inline constexpr int RecordInsertError = 4;
inline constexpr int ChangedByAnotherStation = 7;
inline constexpr int ChangedOrDeletedByAnotherStation = 9;
inline constexpr int ChangesWillBeLost = 10;
inline constexpr int ConfirmDelete = 11;
inline constexpr int FileCreationError = 12;
inline constexpr int RecordNotDeleted = 13;
inline constexpr int CannotDelete = 14;
inline constexpr int ValueError = 17;
inline constexpr int FileLoadError = 21;
inline constexpr int CannotInsert = 23;
inline constexpr int NoRecords = 25;
inline constexpr int FileAccessError = 26;
inline constexpr int RecordNotUpdated = 28;
inline constexpr int KeyNotBuilt = 29;
inline constexpr int InvalidKey = 30;
inline constexpr int RecordNotRead = 31;
inline constexpr int RecordDeleteError = 36;
inline constexpr int RecordUpdateError = 37;
inline constexpr int CannotUpdate = 41;
inline constexpr int ViewOpenError = 43;
// A damaged data file rebuilt from the records that could still be read.
inline constexpr int DataFileRebuilt = 44;
// What "Check and Repair Data Files..." found and did.
inline constexpr int CheckAndRepairDone = 45;
// A file opened read-only because its disk is full.
inline constexpr int DiskFull = 46;
} // namespace msg

struct MessageValues {
    QString file;      // %File
    QString field;     // %Field
    QString key;       // %Key
    QString message;   // %Message
    QString errorText; // %ErrorText: the driver's text followed by its code in parentheses
    int errorCode = 0; // %ErrorCode
};

// Work over a whole file that can take a while on a large one.
enum class LongWork : quint8 {
    Check,  // the check after a process died with the file open
    Repair, // rebuilding damaged keys
    Sort,   // building the keys anew in this language's order (or an upgrade's)
    Wait,   // for another window or program to let go of the file's write lock
};

class Reporter {
public:
    virtual ~Reporter() = default;
    virtual void report(int number, const MessageValues& values) = 0;

    // Long work, as it goes: it begins (on the file named), advances now and
    // then (every thousand steps of SQLite's machine), and ends. The
    // percentage is -1 while how far it has got cannot be told. Whether it
    // lasts long enough to be shown is the user interface's business.
    virtual void workBegins(LongWork work, const QString& fileName) {
        Q_UNUSED(work);
        Q_UNUSED(fileName);
    }
    virtual void workAdvances(int percent) { Q_UNUSED(percent); }
    virtual void workEnds() {}
    // Asked as the work goes: true once the user asked to stop it. Only a
    // wait can be stopped; the operation waiting then fails with its message.
    virtual bool workCancelled() { return false; }

    // A file opened after a process died with it open is checked while it
    // is in use, a slice at a time: told when the check begins (from then
    // on the user interface calls TableSet::continueChecks now and then,
    // until it says no check is left) and when it has ended.
    virtual void backgroundCheck(const QString& fileName, bool going) {
        Q_UNUSED(fileName);
        Q_UNUSED(going);
    }
};

} // namespace kelvora::storage
