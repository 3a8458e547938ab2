#include "BrowseModel.h"

#include "ui/Formats.h"

#include "storage/Codec.h"
#include "storage/TableManager.h"

#include <algorithm>
#include <cmath>

namespace kelvora::ui {
namespace {

// A key value as a number, for judging how far through the table it lies:
// numbers as they are, text keys (collated, as bytes) by their first three
// bytes after the prefix that the first and last keys share (doctors' names
// that all begin with "Dr " still spread over the whole range).
double scalar(const QVariant& v, qsizetype skip) {
    if (v.typeId() != QMetaType::QByteArray)
        return v.toDouble();
    const QByteArray s = v.toByteArray();
    double value = 0;
    double scale = 1;
    for (qsizetype i = skip; i < skip + 3; ++i) {
        scale /= 256.0;
        value += (i < s.size() ? static_cast<unsigned char>(s.at(i)) : 0) * scale;
    }
    return value;
}

QVariant fromScalar(const QVariant& like, double value, const QByteArray& prefix) {
    if (like.typeId() == QMetaType::Double)
        return value;
    if (like.typeId() != QMetaType::QByteArray)
        return qint64(std::llround(value));
    QByteArray s = prefix;
    for (int i = 0; i < 3; ++i) {
        value *= 256.0;
        const double c = std::floor(value);
        if (c <= 0)
            break;
        s.append(char(std::min(c, 255.0)));
        value -= c;
    }
    return s;
}

QString cellText(const storage::Record& r, const ListColumn& c) {
    switch (c.format) {
    case ColumnFormat::Date:
        return formatDate(r.date(c.field));
    case ColumnFormat::Time:
        return formatTime(r.time(c.field));
    case ColumnFormat::Number:
        if (c.numberText)
            return c.numberText(r.number(c.field));
        return QString::number(qint64(std::llround(r.number(c.field))));
    case ColumnFormat::Text:
        break;
    }
    return storage::cutToChars(r.text(c.field), c.maxChars);
}

QByteArray sharedPrefix(const QVariant& a, const QVariant& b) {
    if (a.typeId() != QMetaType::QByteArray || b.typeId() != QMetaType::QByteArray)
        return {};
    const QByteArray x = a.toByteArray();
    const QByteArray y = b.toByteArray();
    qsizetype n = 0;
    while (n < x.size() && n < y.size() && x.at(n) == y.at(n))
        ++n;
    return x.left(n);
}

} // namespace

BrowseModel::BrowseModel(storage::TableManager& table, QList<ListColumn> columns, QObject* parent)
    : QAbstractTableModel(parent)
    , m_table(table)
    , m_columns(std::move(columns))
    , m_key{table.def().id, 0} {}

// The rows in view carry the key values of the old order: they go too.
void BrowseModel::setKey(storage::Key key) {
    if (key == m_key)
        return;
    m_key = key;
    replace({}, false, false);
}

void BrowseModel::setFilter(storage::Key filterKey, const QVariant& value) {
    m_filterKey = filterKey;
    m_filterValue = value;
}

void BrowseModel::clearFilter() {
    m_filterKey.reset();
}

void BrowseModel::setRecordFilter(std::function<bool(const storage::Record&)> accept) {
    m_accept = std::move(accept);
}

storage::KeyReader BrowseModel::makeReader() const {
    storage::KeyReader r(m_table, m_key);
    if (m_filterKey)
        r.setFilter(*m_filterKey, m_filterValue);
    if (m_accept)
        r.setRecordFilter(m_accept);
    return r;
}

void BrowseModel::setCapacity(int rows) {
    rows = std::max(1, rows);
    if (rows == m_capacity)
        return;
    m_capacity = rows;
    if (!m_rows.empty())
        fillAt(m_rows.front().key, m_rows.front().position);
}

// The key values as the key holds them, so that paging on from a row always
// moves on through the key.
BrowseModel::Row BrowseModel::currentRow(const storage::KeyReader& reader) const {
    const storage::Record& r = m_table.buffer();
    Row row;
    for (const ListColumn& c : m_columns)
        row.cells << cellText(r, c);
    row.position = m_table.position();
    row.key = reader.lastKey();
    return row;
}

std::vector<BrowseModel::Row> BrowseModel::readRows(storage::KeyReader& reader, int n,
                                                    bool backward) {
    std::vector<Row> rows;
    rows.reserve(std::size_t(std::max(0, n)));
    while (int(rows.size()) < n && (backward ? reader.previous() : reader.next()))
        rows.push_back(currentRow(reader));
    return rows;
}

void BrowseModel::replace(std::vector<Row> rows, bool moreBefore, bool moreAfter) {
    beginResetModel();
    m_rows = std::move(rows);
    m_moreBefore = moreBefore;
    m_moreAfter = moreAfter;
    endResetModel();
    emit windowChanged();
}

// Reads a window's worth forwards from the reader's point; when the table
// ends first, tops the window up with the records before it.
qint64 BrowseModel::fillForwardFromReader(storage::KeyReader& reader) {
    std::vector<Row> rows = readRows(reader, m_capacity + 1, false);
    const qint64 anchor = rows.empty() ? 0 : rows.front().position;
    const bool moreAfter = int(rows.size()) > m_capacity;
    if (moreAfter)
        rows.pop_back();
    storage::KeyReader back = makeReader();
    if (rows.empty())
        back.setToEnd();
    else
        back.setAtKey(rows.front().key, rows.front().position);
    const int wanted = m_capacity - int(rows.size());
    std::vector<Row> before = readRows(back, wanted + 1, true);
    const bool moreBefore = int(before.size()) > wanted;
    if (moreBefore)
        before.pop_back();
    std::reverse(before.begin(), before.end());
    before.insert(before.end(), std::make_move_iterator(rows.begin()),
                  std::make_move_iterator(rows.end()));
    replace(std::move(before), moreBefore, moreAfter);
    return anchor;
}

void BrowseModel::fillFromStart() {
    storage::KeyReader reader = makeReader();
    reader.setToStart();
    fillForwardFromReader(reader);
}

void BrowseModel::fillFromEnd() {
    storage::KeyReader reader = makeReader();
    reader.setToEnd();
    std::vector<Row> rows = readRows(reader, m_capacity + 1, true);
    const bool moreBefore = int(rows.size()) > m_capacity;
    if (moreBefore)
        rows.pop_back();
    std::reverse(rows.begin(), rows.end());
    replace(std::move(rows), moreBefore, false);
}

qint64 BrowseModel::fillAt(const QVariantList& key, qint64 position) {
    storage::KeyReader reader = makeReader();
    reader.setAtKey(key, position);
    return fillForwardFromReader(reader);
}

bool BrowseModel::fillAtPosition(qint64 position) {
    storage::KeyReader reader = makeReader();
    if (!reader.setAtPosition(position))
        return false;
    fillForwardFromReader(reader);
    return true;
}

qint64 BrowseModel::fillFrom(const QVariantList& keyPrefix) {
    storage::KeyReader reader = makeReader();
    reader.setFromValues(keyPrefix);
    return fillForwardFromReader(reader);
}

void BrowseModel::refresh() {
    if (m_rows.empty())
        fillFromStart();
    else
        fillAt(m_rows.front().key, m_rows.front().position);
}

int BrowseModel::scroll(int rows) {
    if (rows == 0 || m_rows.empty())
        return 0;
    const bool backward = rows < 0;
    if (backward ? !m_moreBefore : !m_moreAfter)
        return 0;
    const int wanted = std::min(std::abs(rows), m_capacity);
    storage::KeyReader reader = makeReader();
    const Row& edge = backward ? m_rows.front() : m_rows.back();
    reader.setAtKey(edge.key, edge.position);
    // Forwards, "at" the last row reads that row again first: skip it.
    std::vector<Row> fresh = readRows(reader, wanted + 2, backward);
    if (!backward && !fresh.empty() && fresh.front().position == edge.position)
        fresh.erase(fresh.begin());
    const bool more = int(fresh.size()) > wanted;
    fresh.resize(std::min(fresh.size(), std::size_t(wanted)));
    const int moved = int(fresh.size());
    if (moved == 0) {
        (backward ? m_moreBefore : m_moreAfter) = false;
        return 0;
    }
    std::vector<Row> rowsNow;
    if (backward) {
        std::reverse(fresh.begin(), fresh.end());
        rowsNow = std::move(fresh);
        rowsNow.insert(rowsNow.end(), m_rows.begin(),
                       m_rows.end() -
                           std::min<std::ptrdiff_t>(moved, std::ptrdiff_t(m_rows.size())));
        replace(std::move(rowsNow), more, true);
    } else {
        rowsNow.assign(m_rows.begin() +
                           std::min<std::ptrdiff_t>(moved, std::ptrdiff_t(m_rows.size())),
                       m_rows.end());
        rowsNow.insert(rowsNow.end(), std::make_move_iterator(fresh.begin()),
                       std::make_move_iterator(fresh.end()));
        replace(std::move(rowsNow), true, more);
    }
    return moved;
}

qint64 BrowseModel::position(int row) const {
    return row >= 0 && row < int(m_rows.size()) ? m_rows[std::size_t(row)].position : 0;
}

QVariantList BrowseModel::keyAt(int row) const {
    return row >= 0 && row < int(m_rows.size()) ? m_rows[std::size_t(row)].key : QVariantList();
}

int BrowseModel::rowOf(qint64 position) const {
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].position == position)
            return int(i);
    return -1;
}

std::optional<QVariantList> BrowseModel::edgeKey(bool last) {
    // Like every read of the list, this goes through the record buffer; the
    // list reads its highlighted record again before a form uses it.
    storage::KeyReader reader = makeReader();
    if (last ? (reader.setToEnd(), reader.previous()) : (reader.setToStart(), reader.next()))
        return reader.keyOf(m_table.buffer());
    return std::nullopt;
}

double BrowseModel::approximateFraction() {
    if (m_rows.empty() || atStart())
        return 0;
    if (atEnd())
        return 1;
    const auto first = edgeKey(false);
    const auto last = edgeKey(true);
    if (!first || !last || first->isEmpty())
        return 0.5;
    const qsizetype skip = sharedPrefix(first->front(), last->front()).size();
    const double a = scalar(first->front(), skip);
    const double b = scalar(last->front(), skip);
    const double here = scalar(m_rows.front().key.value(0), skip);
    if (a == b)
        return 0.5;
    return std::clamp((here - a) / (b - a), 0.0, 1.0);
}

void BrowseModel::fillAtFraction(double fraction) {
    if (fraction <= 0)
        return fillFromStart();
    if (fraction >= 1)
        return fillFromEnd();
    const auto first = edgeKey(false);
    const auto last = edgeKey(true);
    if (!first || !last || first->isEmpty())
        return fillFromStart();
    const QByteArray prefix = sharedPrefix(first->front(), last->front());
    const double a = scalar(first->front(), prefix.size());
    const double b = scalar(last->front(), prefix.size());
    fillFrom({fromScalar(first->front(), a + fraction * (b - a), prefix)});
}

int BrowseModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

int BrowseModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant BrowseModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= int(m_rows.size()))
        return {};
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return m_rows[std::size_t(index.row())].cells.value(index.column());
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(m_columns.value(index.column()).align | Qt::AlignVCenter);
    if (role == IndentRole)
        return m_columns.value(index.column()).indentDu;
    return {};
}

QVariant BrowseModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < m_columns.size())
        return m_columns[section].header;
    if (orientation == Qt::Horizontal && role == Qt::TextAlignmentRole &&
        section < m_columns.size())
        return QVariant::fromValue(m_columns[section].headerAlign | Qt::AlignVCenter);
    return QAbstractTableModel::headerData(section, orientation, role);
}

} // namespace kelvora::ui
