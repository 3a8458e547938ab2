#pragma once
// What a window context owns of the storage: for every table a record
// buffer, a table manager and a relation manager, and one connection per
// data file shared by that context's tables in the file. Creating the set
// opens nothing; each table sets itself up on its first open.

#include "DataFile.h"
#include "RelationManager.h"

#include <array>
#include <map>
#include <memory>
#include <vector>

namespace kelvora::storage {

class TableSet final {
public:
    explicit TableSet(Reporter& reporter, StorageConfig config = {});
    ~TableSet();
    TableSet(const TableSet&) = delete;
    TableSet& operator=(const TableSet&) = delete;

    Record& buffer(TableId t) { return *m_entries[index(t)].buffer; }
    TableManager& table(TableId t) { return *m_entries[index(t)].manager; }
    RelationManager& relation(TableId t) { return *m_entries[index(t)].relation; }
    const StorageConfig& config() const { return m_config; }

    // Used by the table managers: the file's connection on this context,
    // opened on first use; released when the last of its tables closes.
    DataFile* acquireFile(const TableDef& table);
    void releaseFile(DataFile* file);

    // The program ends now (a fatal message): whatever is half-written is
    // rolled back and every file is closed as a clean close would, so the
    // next start does not take it for a crash. Nothing is usable afterwards.
    void closeFilesForEnd();

    // Checks every data file there is (the whole check), repairing what it
    // finds damaged: what each file held.
    struct FileCheck {
        QString fileName; // "support.db"
        CheckOutcome outcome;
    };
    std::vector<FileCheck> checkAndRepairFiles();

    // A slice of the checks going on (DataFile::continueCheck) of this
    // context's files, about `budgetMs` each; false once none is left.
    bool continueChecks(int budgetMs);

private:
    static std::size_t index(TableId t) { return static_cast<std::size_t>(t); }

    struct Entry {
        std::unique_ptr<Record> buffer;
        std::unique_ptr<TableManager> manager;
        std::unique_ptr<RelationManager> relation;
    };
    Reporter& m_reporter;
    StorageConfig m_config;
    std::map<std::string_view, std::unique_ptr<DataFile>> m_files;
    std::array<Entry, TableCount> m_entries;
};

} // namespace kelvora::storage
