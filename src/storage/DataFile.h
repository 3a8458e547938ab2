#pragma once
// One data file (support.db, FAMILYHI.db, PRESCRIP.db) as one window context
// sees it: a single SQLite connection that every table of that file shares on
// that context. Opening it creates the file when missing, falls back to
// read-only when writing is refused, refuses files that are not ours, and
// when a process died with the file open, checks it while it is in use (a
// slice at a time) and rebuilds its keys when they are damaged. A file damaged beyond its keys (at
// open, on a read, or found by a check on demand) is kept as it was and rebuilt from every record
// that can still be read (Salvage.h).

#include "Layout.h"
#include "Reporter.h"
#include "Salvage.h"
#include "SlicedCheck.h"
#include "Sqlite.h"
#include "Status.h"

#include <QElapsedTimer>
#include <QString>

#include <memory>
#include <optional>

namespace kelvora::storage {

class WorkMeter;

// What a check on demand found in a file, and what it did.
enum class CheckOutcome : quint8 {
    Sound,       // nothing to do
    KeysRebuilt, // the keys were damaged, every record was there
    Rebuilt,     // records or tables were damaged: rebuilt from what could be read
    Failed,      // could not be checked or repaired (the user has been told why)
};

struct StorageConfig {
    // Folder of the data files; empty means the working directory.
    QString directory;
    // How long a write (or an open) waits at most for another holder of the
    // file to let go. The user is told of a longer wait and may cancel it,
    // so the bound is generous.
    int lockWaitMs = 60 * 60 * 1000;
    // How long such a wait goes on before the user is told of it.
    int lockNoticeMs = 500;
};

class DataFile final {
public:
    DataFile(std::string_view fileName, const StorageConfig& config, Reporter& reporter);
    ~DataFile();
    DataFile(const DataFile&) = delete;
    DataFile& operator=(const DataFile&) = delete;

    std::string_view fileName() const { return m_fileName; }
    QString path() const;
    static QString pathFor(std::string_view fileName, const StorageConfig& config);

    // Opens the connection (messages name the table that asked). False when
    // the file could not be opened; the message has been shown.
    bool open(const TableDef& forTable);
    // Creates the table inside the file when it is missing, and refuses a
    // table that holds records of another size.
    bool ensureTable(const TableDef& table);
    void close();
    bool isOpen() const { return m_db.isOpen(); }
    bool isReadOnly() const { return m_readOnly; }
    Connection& db() { return m_db; }

    // Write transactions: BEGIN IMMEDIATE takes the write lock up front, so
    // the lock wait applies (a deferred BEGIN would fail at once when it
    // upgrades a read).
    Status beginWrite();
    Status commit();
    void rollback();
    bool inTransaction() const;

    // Changes whenever another connection (another window's context,
    // another program) has committed to the file since it was last asked;
    // -1 while the file is closed.
    qint64 dataVersion();

    // A read that reports damage: the file is kept as it was and rebuilt
    // from every record that can be read, once per file in a run, and the
    // user is told. False when that could not be done (or was done already).
    bool salvageAfterDamage();
    // The whole check of an open file, and its repair when it finds damage.
    CheckOutcome checkAndRepair(const TableDef& forTable);

    // The check of a file opened after a process died with it open, a slice
    // of about `budgetMs` (SlicedCheck.h), and its repair when it finds
    // damage. False once no check of this file is left to this connection.
    bool continueCheck(int budgetMs);
    bool checkGoesOn() const { return m_check != nullptr; }

    int users = 0; // tables of this context that have the file open

private:
    Status openConnection(const TableDef& forTable);
    Status identify();
    Status upgrade();
    Status createTable(const TableDef& table);
    bool standInForMissing(const TableDef& table);
    void tellReadOnly(const TableDef& forTable, const Status& why, bool diskFull);
    bool checkKeysOnce(const TableDef& forTable);
    void endCheck();
    void repairFound(const TableDef& forTable);
    Status repairKeys(WorkMeter& meter);
    Status keepDamagedCopy();
    Status rebuildByCopy(WorkMeter& meter);
    bool salvageAtOpen();
    void reportSalvage();
    void report(int number, const TableDef& table, const Status& why);
    void boundLog();
    static int onBusy(void* file, int count);
    void endLockWait();

    std::string_view m_fileName;
    StorageConfig m_config;
    Reporter& m_reporter;
    Connection m_db;
    bool m_readOnly = false;
    bool m_entered = false; // counted in the file's openers (OpenRegister)
    std::optional<salvage::Outcome> m_salvage; // a rebuild to tell the user of
    std::unique_ptr<SlicedCheck> m_check;      // the check going on in slices
    const TableDef* m_checkFor = nullptr;      // the table whose open began it
    // The wait for another holder of the write lock under way.
    QElapsedTimer m_lockWait;
    bool m_lockWaitTold = false;   // the reporter was told of it
    bool m_lockWaitGaveUp = false; // the user cancelled it, or it reached its bound
};

// Creates an empty file readable and writable by its owner only (medical
// data); a file that is already there is left as it is.
Status createPrivateFile(const QString& path);

} // namespace kelvora::storage
