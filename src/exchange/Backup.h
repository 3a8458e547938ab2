#pragma once
// The household in one archive file, and back: a consistent copy of every
// data file taken while the program runs, the settings files, and a
// manifest (the program's version, each file's version and record counts,
// and a SHA-256 of every member). Restore checks an archive whole before
// anything is touched, then replaces the data files all at once: a journal
// names every move before the first is made, so that a process killed at
// any moment leaves the old files (no journal yet) or, once the journal is
// there, the next start finishes the moves and the new files are in place.

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace kelvora::exchange {

struct ManifestFile {
    QString member; // its name in the archive: "data/support.db", "settings/Kelvo.ini"
    QString sha256; // hex
    qint64 size = 0;
    int schemaVersion = 0;                 // data files only
    QList<QPair<QString, qint64>> records; // data files only: table label, records
};

struct Manifest {
    QString programVersion;
    QDateTime created;
    QList<ManifestFile> files;

    QByteArray toJson() const;
    static std::optional<Manifest> fromJson(const QByteArray& json);
    // Records of a table over every data file (0 when none holds it).
    qint64 records(const QString& table) const;
};

// The data files a household can have, by name ("support.db", ...), and the
// settings kept beside them.
QStringList dataFileNames();
QStringList dataFolderSettings();

struct BackupSource {
    QString dataFolder;
    QStringList userSettingsFiles; // the user's own settings (kept, not restored)
    QString programVersion;
    QDateTime now;
};

struct BackupOutcome {
    bool written = false;
    QString error;
    Manifest manifest;
};

// Writes the archive whole under its name, or leaves nothing.
BackupOutcome writeBackup(const BackupSource& source, const QString& archivePath);

struct RestoreCheck {
    bool sound = false;
    QString error; // why the archive is refused
    Manifest manifest;
    QString staging; // the checked files, ready to be moved in
};

// Unpacks the archive into a staging folder inside the data folder and
// checks it whole: the manifest, every member's checksum and size, each
// data file's integrity and version. Touches no data file.
RestoreCheck checkArchive(const QString& archivePath, const QString& dataFolder);

// Puts the checked files in place of the data folder's, keeping each file
// it replaces beside it ("support before restore 2025-03-09 1430.db"). The
// program must have closed every data file first.
bool replaceData(const RestoreCheck& check, const QString& dataFolder, const QDateTime& now,
                 QString* error);

// At start-up, before any data file is opened: a restore that was cut short
// after its journal was written is finished; staging left by one cut short
// before is removed. True when there was nothing to do or it was done.
bool finishRestore(const QString& dataFolder);

// Called between two renames of a restore; the fault trials stretch the
// moves with it so that a kill can land between any two of them.
extern std::function<void()> betweenRestoreMoves;

// The name a replaced file keeps beside the new one.
QString keptName(const QString& fileName, const QDateTime& when);

} // namespace kelvora::exchange
