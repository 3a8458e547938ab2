#pragma once
// The relation manager of a table on one context: counts nested opens so
// that the file is opened by the first open and closed by the last close,
// and would carry relations to other tables. The program relates no tables,
// so every write touches its own table only.

#include "TableManager.h"

namespace kelvora::storage {

class RelationManager final {
public:
    explicit RelationManager(TableManager& table)
        : m_table(table) {}
    ~RelationManager();
    RelationManager(const RelationManager&) = delete;
    RelationManager& operator=(const RelationManager&) = delete;

    bool open();
    void close();
    int openCount() const { return m_opens; }

    TableManager& table() { return m_table; }
    WriteResult insert() { return m_table.insert(); }
    WriteResult update(const RowSnapshot& asRead) { return m_table.update(asRead); }
    WriteResult remove(const RowSnapshot& asRead) { return m_table.remove(asRead); }

private:
    TableManager& m_table;
    int m_opens = 0;
};

} // namespace kelvora::storage
