/*
 * Holds the numbered messages as a constant table and looks them up by number. allMessages() hands
 * out the whole table and findMessage() scans it for one entry. Each title and text is a view into
 * a string literal, so it stays valid for the whole run of the program and no copies are made. The
 * "|" line breaks and %-placeholders stay untouched here and are left to whoever builds the shown
 * message.
 */
#include "ui/Messages.h"

#include "storage/Reporter.h"

#include <algorithm>
#include <iterator>

namespace kelvora::ui {
namespace {

namespace msg = storage::msg;

// A "|" in a text is a line break in the box. Kept one text per line so each
// reads exactly as the user sees it.
// clang-format off
constexpr MessageDef Table[] = {
    {msg::RecordRetrievalError, MessageLevel::Notice, u"Record Retrieval Error",
     u"Error: (%ErrorText) attempting to access a record from the %File file.  Returning to previous window."},
    {msg::AccessDenied, MessageLevel::Notice, u"Access Denied",
     u"Could not get write access to %File so trying read-only."},
    {msg::RecordInsertError, MessageLevel::Notice, u"Record Insert Error",
     u"An error was experienced during the creation of a record.|File: %File|Error: %ErrorText."},
    {msg::ChangedByAnotherStation, MessageLevel::Notice, u"Record Was Not Updated",
     u"This record was changed by another station."},
    {msg::ChangedOrDeletedByAnotherStation, MessageLevel::Notice, u"Record Retrieval Error",
     u"This record was changed or deleted by another station.|Error: (%ErrorText) attempting to access a record from the %File file."},
    {msg::ChangesWillBeLost, MessageLevel::Question, u"Changes will be lost!",
     u"Are you sure you want to cancel?"},
    {msg::ConfirmDelete, MessageLevel::Question, u"Confirm Delete",
     u"Are you sure you want to delete the highlighted record?"},
    {msg::FileCreationError, MessageLevel::Fatal, u"File Creation Error",
     u"Error: (%ErrorText) creating %File."},
    {msg::RecordNotDeleted, MessageLevel::Notice, u"Record was not deleted",
     u"An error (%ErrorText) was experienced when deleting a record from the %File file."},
    {msg::CannotDelete, MessageLevel::Notice, u"Invalid Request",
     u"This form cannot be used to delete a record"},
    {msg::ValueError, MessageLevel::Notice, u"Value Error",
     u"The value of %Field must be in the list : %Message."},
    {msg::FileLoadError, MessageLevel::Notice, u"File Load Error",
     u"%File File Load Error.  Error: %ErrorText."},
    {msg::CannotInsert, MessageLevel::Notice, u"Invalid Request",
     u"This form cannot be used to insert a record"},
    {msg::NoRecords, MessageLevel::Notice, u"No Records",
     u"There are no records available to process."},
    {msg::FileAccessError, MessageLevel::Fatal, u"File Access Error",
     u"File %File could not be opened.  Error: %ErrorText."},
    {msg::RecordNotUpdated, MessageLevel::Notice, u"Record was not updated",
     u"An error (%ErrorText) was experienced when making changes to the %File file."},
    {msg::KeyNotBuilt, MessageLevel::Fatal, u"Key was not built",
     u"Error: (%ErrorText) repairing key for %File."},
    {msg::InvalidKey, MessageLevel::Notice, u"Invalid Key",
     u"%File key file is invalid. Key must be rebuilt."},
    {msg::RecordNotRead, MessageLevel::Notice, u"Record not read",
     u"A record held by another station was encountered reading from the %File file."},
    {msg::RecordDeleteError, MessageLevel::Question, u"Record Delete Error",
     u"An error was experienced deleting this record. Do you want to try to delete it again?"},
    {msg::RecordUpdateError, MessageLevel::Question, u"Record Update Error",
     u"An error was experienced changing this record. Do you want to try to save again?"},
    {msg::CannotUpdate, MessageLevel::Notice, u"Invalid Request",
     u"This form cannot be used to update a record"},
    {msg::ViewOpenError, MessageLevel::Notice, u"View Open Error",
     u"Error: (%ErrorText) attempting to open the current VIEW. Filter and Range Limits ignored."},
    {msg::DataFileRebuilt, MessageLevel::Notice, u"Damaged File Rebuilt",
     u"%File was damaged. It has been rebuilt from every record that could still be read; the program goes on with them.|%Message"},
    {msg::CheckAndRepairDone, MessageLevel::Notice, u"Check and Repair Data Files",
     u"%Message"},
    {msg::DiskFull, MessageLevel::Notice, u"Disk Full",
     u"The disk that holds %File is full. Its records can be read and printed, but not changed until room is made on the disk."},
};
// clang-format on

} // namespace

// The span covers the static array directly, so it never dangles and its length is the table's.
std::span<const MessageDef> allMessages() {
    return Table;
}

// A linear scan; with two entries of the same number, the earlier one in the table would always
// win.
const MessageDef* findMessage(int number) {
    const auto found = std::find_if(std::begin(Table), std::end(Table),
                                    [number](const MessageDef& m) { return m.number == number; });
    // A number with no entry, such as 0, gives nullptr, which every caller has to check before
    // reading the fields.
    return found == std::end(Table) ? nullptr : found;
}

} // namespace kelvora::ui
