#include "LookupCombo.h"

#include "ui/form/Bindings.h"

#include "storage/Codec.h"
#include "storage/KeyReader.h"
#include "storage/Record.h"
#include "storage/TableManager.h"

#include <QLineEdit>

namespace kelvora::ui {

LookupCombo::LookupCombo(storage::TableManager& table, storage::Field shown, int maxChars,
                         QWidget* parent)
    : QComboBox(parent)
    , m_table(table)
    , m_shown(shown) {
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setMaxVisibleItems(5);
    lineEdit()->setMaxLength(maxChars);
    // Qt would complete a typed name to the first row that begins with it;
    // a name typed in full is what the user meant.
    setCompleter(nullptr);
    connect(this, qOverload<int>(&QComboBox::activated), this, &LookupCombo::picked);
    connect(lineEdit(), &QLineEdit::editingFinished, this, &LookupCombo::left);
    reload();
}

void LookupCombo::reload() {
    const QString text = currentText();
    const QSignalBlocker block(this);
    clear();
    m_positions.clear();
    m_version = -1;
    if (m_table.isOpen()) {
        m_version = m_table.file()->dataVersion();
        storage::KeyReader reader(m_table, storage::Key::storedOrder(m_shown.tableId));
        reader.setToStart();
        while (reader.next()) {
            addItem(m_table.buffer().text(m_shown));
            m_positions.push_back(m_table.position());
        }
    }
    setCurrentIndex(-1); // no row is chosen by default
    setEditText(text);
}

void LookupCombo::reloadIfStale() {
    if (m_table.isOpen() && m_table.file()->dataVersion() != m_version)
        reload();
}

void LookupCombo::showPopup() {
    reloadIfStale();
    QComboBox::showPopup();
}

bool LookupCombo::pick(const QString& text) {
    const int row = findText(text, Qt::MatchFixedString);
    if (row < 0)
        return false;
    setCurrentIndex(row);
    picked(row);
    return true;
}

void LookupCombo::picked(int row) {
    if (row < 0 || std::size_t(row) >= m_positions.size() ||
        !m_table.fetchPosition(m_positions[std::size_t(row)]))
        return;
    if (onPick)
        onPick(m_table.buffer());
}

void LookupCombo::left() {
    const QString typed = currentText().trimmed();
    if (m_asking || typed.isEmpty() || !onAdd || findText(typed, Qt::MatchFixedString) >= 0)
        return;
    // Added meanwhile in another window: nothing to add.
    reloadIfStale();
    if (findText(typed, Qt::MatchFixedString) >= 0)
        return;
    m_asking = true; // the add form taking the focus leaves the entry again
    onAdd(typed);
    m_asking = false;
}

FieldBinding bindLookup(storage::Field field, LookupCombo* combo, const QString& prompt) {
    combo->setObjectName(objectNameFor(field, "ComboBox"));
    combo->setAccessibleName(accessibleNameFor(prompt));
    // The entry typed into is a control of its own to a screen reader.
    combo->lineEdit()->setAccessibleName(accessibleNameFor(prompt));
    FieldBinding b;
    b.field = field;
    b.control = combo;
    b.historyControls = {combo, combo->lineEdit()};
    b.load = [combo, field](const storage::Record& r) {
        const QSignalBlocker block(combo);
        combo->setCurrentIndex(-1);
        combo->setEditText(r.text(field));
    };
    b.store = [combo, field](storage::Record& r) { r.setText(field, combo->currentText()); };
    b.lockForView = [combo] { combo->setEnabled(false); };
    return b;
}

} // namespace kelvora::ui
