/*
 * Builds, for every table, a record buffer, a table manager over that buffer and a relation
 * manager over that manager, and keeps one DataFile per file name shared by the tables in it.
 * acquireFile opens a file on first need and counts one more user; releaseFile closes it when the
 * count falls to zero, so each acquire must be paired with one release. checkAndRepairFiles
 * borrows each file on disk once for a full check. continueChecks and closeFilesForEnd walk the
 * files already made.
 */
#include "TableSet.h"

#include <QFileInfo>

#include <algorithm>

namespace kelvora::storage {

TableSet::TableSet(Reporter& reporter, StorageConfig config)
    : m_reporter(reporter)
    , m_config(std::move(config)) {
    for (const TableDef& t : allTables()) {
        Entry& e = m_entries[index(t.id)];
        e.buffer = std::make_unique<Record>(t.id);
        // The manager keeps a reference to the buffer, so the buffer is made first and both live
        // in the same entry.
        e.manager = std::make_unique<TableManager>(t.id, *e.buffer, *this, m_reporter);
        e.relation = std::make_unique<RelationManager>(*e.manager);
    }
}

TableSet::~TableSet() {
    // Relation managers first: they close their tables, which release the
    // files before the connections go.
    for (Entry& e : m_entries)
        e.relation.reset();
    for (Entry& e : m_entries)
        e.manager.reset();
    // Files go last: until the managers are reset they may still hold pointers given out by
    // acquireFile.
    m_files.clear();
}

DataFile* TableSet::acquireFile(const TableDef& table) {
    // Tables with the same fileName share this one entry; the first lookup adds an empty pointer.
    auto& file = m_files[table.fileName];
    if (!file)
        file = std::make_unique<DataFile>(table.fileName, m_config, m_reporter);
    // A failed open leaves the DataFile in the map, unopened and uncounted, so the next acquire
    // tries again.
    if (!file->isOpen() && !file->open(table))
        return nullptr;
    ++file->users;
    return file.get();
}

std::vector<TableSet::FileCheck> TableSet::checkAndRepairFiles() {
    std::vector<FileCheck> out;
    for (const TableDef& t : allTables()) {
        const QString path = DataFile::pathFor(t.fileName, m_config);
        const QString name = QFileInfo(path).fileName();
        // A file name shared by several tables is checked only once, and a file not on disk is
        // skipped rather than created by opening it.
        const bool seen = std::any_of(out.begin(), out.end(), [&](const FileCheck& c) { return c.fileName == name; });
        if (seen || !QFileInfo::exists(path))
            continue;
        DataFile* file = acquireFile(t);
        // A file that will not open is listed as Failed; releaseFile then does nothing with the
        // null.
        out.push_back({.fileName = name, .outcome = file ? file->checkAndRepair(t) : CheckOutcome::Failed});
        releaseFile(file);
    }
    return out;
}

bool TableSet::continueChecks(int budgetMs) {
    bool going = false;
    // Every open file gets its slice; the loop does not stop at the first file still going.
    for (auto& [name, file] : m_files)
        if (file->isOpen() && file->continueCheck(budgetMs))
            going = true;
    return going;
}

void TableSet::releaseFile(DataFile* file) {
    if (file && --file->users == 0)
        file->close();
}

void TableSet::closeFilesForEnd() {
    for (auto& [name, file] : m_files) {
        // Done for every file whatever its user count, since nothing is used afterwards.
        file->rollback();
        file->close();
    }
}

} // namespace kelvora::storage
