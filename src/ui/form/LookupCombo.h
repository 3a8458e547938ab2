#pragma once
// A drop-down list over another table: its rows are one field of that
// table's records in stored order, its entry can be typed into, and a typed
// value that matches no row asks for the record to be added (the caller's
// "add" procedure, such as the doctor form in insert mode).

#include "storage/Layout.h"

#include <QComboBox>

#include <functional>
#include <vector>

namespace kelvora::storage {
class Record;
class TableManager;
} // namespace kelvora::storage

namespace kelvora::ui {

struct FieldBinding;

class LookupCombo final : public QComboBox {
    Q_OBJECT
public:
    // Rows are `shown` of the records of its table, read through `table`.
    LookupCombo(storage::TableManager& table, storage::Field shown, int maxChars,
                QWidget* parent = nullptr);

    // Reads the rows again (after a record was added).
    void reload();
    // Reads them again when another window or program has written to their
    // file since (a doctor added in the doctors list meanwhile).
    void reloadIfStale();
    // Picking a row: the picked record is in the table's record buffer.
    std::function<void(const storage::Record& picked)> onPick;
    // The entry was left holding a value that matches no row.
    std::function<void(const QString& typed)> onAdd;
    // Picks the row that shows `text`, as the user would; false when none does.
    bool pick(const QString& text);

protected:
    void showPopup() override;

private:
    void picked(int row);
    void left();

    storage::TableManager& m_table;
    storage::Field m_shown;
    std::vector<qint64> m_positions;
    qint64 m_version = -1; // of the file when the rows were read
    bool m_asking = false;
};

// The entry of a lookup list bound to a text field of the form's record (a
// doctor visit's name: the entry is the value itself). A stored value that
// matches no row is shown and kept.
FieldBinding bindLookup(storage::Field field, LookupCombo* combo, const QString& prompt);

} // namespace kelvora::ui
