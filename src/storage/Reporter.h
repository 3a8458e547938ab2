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
} // namespace msg

struct MessageValues {
    QString file;      // %File
    QString field;     // %Field
    QString key;       // %Key
    QString message;   // %Message
    QString errorText; // %ErrorText: the driver's text followed by its code in parentheses
    int errorCode = 0; // %ErrorCode
};

class Reporter {
public:
    virtual ~Reporter() = default;
    virtual void report(int number, const MessageValues& values) = 0;
};

} // namespace kelvora::storage
