#pragma once
// The rows a list window shows: a window of consecutive records in the
// order of one key, as many as fit the view, read by key seeks. Scrolling
// reads the next records at one edge and drops them at the other, so a list
// over a million records opens, scrolls and jumps as fast as one over ten.

#include "storage/KeyReader.h"
#include "storage/Layout.h"

#include <QAbstractTableModel>
#include <QString>
#include <QVariantList>

#include <functional>
#include <optional>
#include <vector>

namespace kelvora::storage {
class TableManager;
}

namespace kelvora::ui {

// How a column shows its field.
enum class ColumnFormat { Text, Date, Time, Number };

struct ListColumn {
    storage::Field field;
    QString header;
    int widthDu;  // width in dialog units
    int maxChars; // characters shown (digits for a number)
    ColumnFormat format = ColumnFormat::Text;
    Qt::Alignment align = Qt::AlignLeft;
    int indentDu = 0; // from the aligned edge
    Qt::Alignment headerAlign = Qt::AlignLeft;
    // How a Number shows (a glucose value in the chosen unit); unset: a
    // whole number.
    std::function<QString(double)> numberText = {};
};

// The item data role that carries a cell's indent in pixels.
inline constexpr int IndentRole = Qt::UserRole + 1;

class BrowseModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    BrowseModel(storage::TableManager& table, QList<ListColumn> columns, QObject* parent = nullptr);

    void setKey(storage::Key key);
    storage::Key key() const { return m_key; }
    // Only the records whose first component of `filterKey` equals `value`
    // as that key compares it (see KeyReader::setFilter); no filter after clearFilter.
    void setFilter(storage::Key filterKey, const QVariant& value);
    void clearFilter();
    // Only the records `accept` takes as well (see KeyReader::setRecordFilter).
    void setRecordFilter(std::function<bool(const storage::Record&)> accept);
    // How many rows the view shows; the window is refilled to that size.
    void setCapacity(int rows);
    int capacity() const { return m_capacity; }

    // Fill the window: from the first record, ending with the last, at a
    // record (shown as near the top as the window allows), or from the
    // first record at or after a key value. fillAt and fillFrom return the
    // position of the record they were aimed at (or the one that follows
    // it), 0 when there is none.
    void fillFromStart();
    void fillFromEnd();
    qint64 fillAt(const QVariantList& key, qint64 position);
    bool fillAtPosition(qint64 position);
    qint64 fillFrom(const QVariantList& keyPrefix);
    // Refills from the window's first row (picking up others' changes).
    void refresh();
    // Moves the window by up to `rows` records (negative: backwards);
    // returns how many it moved.
    int scroll(int rows);

    bool atStart() const { return !m_moreBefore; }
    bool atEnd() const { return !m_moreAfter; }
    bool isEmpty() const { return m_rows.empty(); }
    qint64 position(int row) const;
    QVariantList keyAt(int row) const;
    int rowOf(qint64 position) const;
    // Roughly how far through the table the window is, 0 to 1, judged from
    // the key values of the first, the current and the last record.
    double approximateFraction();
    // Jumps to roughly that far through the table.
    void fillAtFraction(double fraction);

    const QList<ListColumn>& columns() const { return m_columns; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

signals:
    void windowChanged();

private:
    struct Row {
        QStringList cells;
        qint64 position;
        QVariantList key;
    };
    Row currentRow(const storage::KeyReader& reader) const;
    storage::KeyReader makeReader() const;
    // Reads up to n rows going one way from the reader's point.
    std::vector<Row> readRows(storage::KeyReader& reader, int n, bool backward);
    void replace(std::vector<Row> rows, bool moreBefore, bool moreAfter);
    qint64 fillForwardFromReader(storage::KeyReader& reader);
    std::optional<QVariantList> edgeKey(bool last);

    storage::TableManager& m_table;
    QList<ListColumn> m_columns;
    storage::Key m_key;
    std::optional<storage::Key> m_filterKey;
    QVariant m_filterValue;
    std::function<bool(const storage::Record&)> m_accept;
    int m_capacity = 20;
    std::vector<Row> m_rows;
    bool m_moreBefore = false;
    bool m_moreAfter = false;
};

} // namespace kelvora::ui
