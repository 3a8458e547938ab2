/*
 * Backs the data folder up into one stored zip archive and restores it from one. Backing up takes
 * a consistent copy of each data file into a temporary folder beside the archive, streams every
 * member into a ".part" file while checksumming it, adds the manifest last and renames the whole
 * into place. Restoring is split in two: checkArchive unpacks the data members into a staging
 * folder inside the data folder and checks them against the manifest, and replaceData then writes
 * a journal of renames before making them. The next start calls finishRestore, which replays that
 * journal with the same applyMoves, whose steps can be run again.
 */
#include "exchange/Backup.h"

#include "storage/Layout.h"
#include "storage/Snapshot.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QTemporaryDir>

#include <archive.h>
#include <archive_entry.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

namespace kelvora::exchange {

// Empty unless set; renameFile calls it before every rename, both the archive's rename and every
// move of a restore.
std::function<void()> betweenRestoreMoves;

namespace {

// One MiB is read from a file at a time while it is written into the archive.
constexpr qint64 Chunk = 1 << 20;
const QString ManifestMember = QStringLiteral("manifest.json");
const QString DataPrefix = QStringLiteral("data/");
const QString SettingsPrefix = QStringLiteral("settings/");
// The staging folder sits inside the data folder, so each move of a restore is a rename within one
// file system.
const QString StagingName = QStringLiteral(".kelvora-restore");
const QString JournalName = QStringLiteral("kelvora-restore.journal");

// The handle is freed whenever the wrapper goes out of scope, so the early returns of writeBackup
// and checkArchive need no cleanup of their own.
struct ArchiveWriter {
    archive* a = archive_write_new();
    ~ArchiveWriter() { archive_write_free(a); }
    QString error() const { return QString::fromLocal8Bit(archive_error_string(a)); }
};
struct ArchiveReader {
    archive* a = archive_read_new();
    ~ArchiveReader() { archive_read_free(a); }
    QString error() const { return QString::fromLocal8Bit(archive_error_string(a)); }
};

// What a rename or a new file put in a folder is kept through a crash.
void syncFolder(const QString& folder) {
    // A folder that cannot be opened is not synced, and no error is given.
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

void syncFile(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// std::rename replaces a target that already exists, as the archive's rename at the end of
// writeBackup needs.
bool renameFile(const QString& from, const QString& to) {
    if (betweenRestoreMoves)
        betweenRestoreMoves();
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// Writes one member, reading its file once: the checksum and size are
// taken on the way.
bool writeMember(ArchiveWriter& w, const QString& member, const QString& path,
                 const QByteArray* bytes, const QDateTime& when, ManifestFile* sum = nullptr) {
    QFile f(path);
    // With bytes given, the member comes from memory and no file is opened; otherwise the size is
    // the file's length when it is opened.
    qint64 size = bytes ? bytes->size() : 0;
    if (!bytes) {
        if (!f.open(QIODevice::ReadOnly))
            return false;
        size = f.size();
    }
    archive_entry* entry = archive_entry_new();
    const QByteArray name = member.toUtf8();
    archive_entry_set_pathname(entry, name.constData());
    // The header gives the size before any data is written, so the data that follows must be
    // exactly that long.
    archive_entry_set_size(entry, size);
    archive_entry_set_filetype(entry, AE_IFREG);
    archive_entry_set_perm(entry, 0600);
    archive_entry_set_mtime(entry, when.toSecsSinceEpoch(), 0);
    bool ok = archive_write_header(w.a, entry) == ARCHIVE_OK;
    archive_entry_free(entry);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    qint64 written = 0;
    // The in-memory member is written whole and is not hashed, so its sum stays unset.
    if (ok && bytes)
        ok = archive_write_data(w.a, bytes->constData(), std::size_t(bytes->size())) ==
             bytes->size();
    // An empty read before the end of the file counts as a failure, and the loop stops there.
    while (ok && !bytes && !f.atEnd()) {
        const QByteArray chunk = f.read(Chunk);
        hash.addData(chunk);
        written += chunk.size();
        ok = !chunk.isEmpty() &&
             archive_write_data(w.a, chunk.constData(), std::size_t(chunk.size())) == chunk.size();
    }
    // The file must not have changed its length while it was read.
    ok = ok && (bytes || written == size);
    // The sum is only filled when it is asked for; the hash and count are only taken when the
    // member is read from a file.
    if (ok && sum) {
        sum->sha256 = QString::fromLatin1(hash.result().toHex());
        sum->size = written;
    }
    return ok;
}

void removeStaging(const QString& dataFolder) {
    // Removing a folder that is not there does nothing, so this can be called whatever state a
    // restore was cut short in.
    QDir(QDir(dataFolder).filePath(StagingName)).removeRecursively();
}

// The journal's moves, one for each file the restore puts in place or moves aside.
struct Move {
    QString name;   // in the data folder
    QString kept;   // what the file there becomes
    QString staged; // in the staging folder; empty: the file is only moved aside
};

// For example, {"moves":[{"name":"support.db","kept":"support before restore
// <stamp>.db","staged":"support.db"}]}; an empty "staged" means the file is only moved aside.
QByteArray journalJson(const QList<Move>& moves) {
    QJsonArray list;
    for (const Move& m : moves)
        list.append(QJsonObject{{QStringLiteral("name"), m.name},
                                {QStringLiteral("kept"), m.kept},
                                {QStringLiteral("staged"), m.staged}});
    return QJsonDocument(QJsonObject{{QStringLiteral("moves"), list}}).toJson();
}

// A plain file name: nothing of a journal or an archive reaches outside
// the data folder.
bool isPlainName(const QString& name) {
    // Only a single path component is accepted: an empty name, any slash or backslash, "." or ".."
    // is rejected.
    return !name.isEmpty() && !name.contains(u'/') && !name.contains(u'\\') && name != u"." &&
           name != u"..";
}

// Makes every move of the journal that is not made yet. Each step looks at
// what is there, so running it again after a kill goes on where it stopped.
bool applyMoves(const QString& dataFolder, const QList<Move>& moves) {
    // On a second run every step is skipped or done again safely. If a kill lands after support.db
    // became its kept name but before the staged file moved, the staged file is still there and
    // support.db is not. The wal and main-file steps are then skipped and only staged-to-name is
    // done.
    const QDir dir(dataFolder);
    bool ok = true;
    for (const Move& m : moves) {
        const QString name = dir.filePath(m.name);
        const QString kept = dir.filePath(m.kept);
        const QString staged =
            m.staged.isEmpty() ? QString() : dir.filePath(StagingName + u'/' + m.staged);
        // Once the staged file is gone, the move was completed on an earlier run, so the whole
        // entry is skipped.
        if (!staged.isEmpty() && !QFile::exists(staged))
            continue; // in place already
        // The write-ahead log goes with its file, first, so that the new file
        // never meets the old one's log; the shared-memory index is rebuilt.
        if (QFile::exists(name + QStringLiteral("-wal")) &&
            !QFile::exists(kept + QStringLiteral("-wal")))
            ok = renameFile(name + QStringLiteral("-wal"), kept + QStringLiteral("-wal")) && ok;
        // Removing a file that is absent does nothing, so this step needs no check of its own.
        QFile::remove(name + QStringLiteral("-shm"));
        // The call comes before "&& ok", so one failed move does not stop the later ones from
        // being tried.
        if (QFile::exists(name) && !QFile::exists(kept))
            ok = renameFile(name, kept) && ok;
        if (!staged.isEmpty())
            ok = renameFile(staged, name) && ok;
    }
    // One sync covers every rename of the list.
    syncFolder(dataFolder);
    return ok;
}

} // namespace

// Several tables can share one file, so each name is kept once, in the order its first table
// appears.
QStringList dataFileNames() {
    QStringList names;
    for (const storage::TableDef& t : storage::allTables()) {
        const QString name =
            QString::fromLatin1(QByteArray::fromStdString(std::string(t.fileName))) +
            QStringLiteral(".db");
        if (!names.contains(name))
            names.append(name);
    }
    return names;
}

QStringList dataFolderSettings() {
    return {QStringLiteral("Formats.ini")};
}

// For example, "support.db" becomes "support before restore <stamp>.db": the part before the last
// dot, the stamp, then the suffix.
QString keptName(const QString& fileName, const QDateTime& when) {
    const QFileInfo info(fileName);
    const QString stamp = when.toString(QStringLiteral("yyyy-MM-dd HHmmss"));
    return info.completeBaseName() + QStringLiteral(" before restore ") + stamp + u'.' +
           info.suffix();
}

QByteArray Manifest::toJson() const {
    QJsonArray list;
    for (const ManifestFile& f : files) {
        QJsonObject o{{QStringLiteral("member"), f.member},
                      {QStringLiteral("sha256"), f.sha256},
                      {QStringLiteral("size"), f.size}};
        if (f.member.startsWith(DataPrefix) && f.member.endsWith(QStringLiteral(".db"))) {
            QJsonObject records;
            for (const auto& [table, count] : f.records)
                records.insert(table, count);
            o.insert(QStringLiteral("schemaVersion"), f.schemaVersion);
            o.insert(QStringLiteral("records"), records);
        }
        list.append(o);
    }
    return QJsonDocument(QJsonObject{{QStringLiteral("program"), QStringLiteral("Kelvora")},
                                     {QStringLiteral("programVersion"), programVersion},
                                     {QStringLiteral("created"), created.toString(Qt::ISODate)},
                                     {QStringLiteral("files"), list}})
        .toJson();
}

// Returns nothing unless the root is an object whose "program" is "Kelvora", "created" is a valid
// date and each file has a member name, 64 hex characters of checksum and a size of 0 or more.
std::optional<Manifest> Manifest::fromJson(const QByteArray& json) {
    const QJsonDocument doc = QJsonDocument::fromJson(json);
    const QJsonObject root = doc.object();
    if (!doc.isObject() || root.value(QStringLiteral("program")).toString() != u"Kelvora")
        return std::nullopt;
    Manifest m;
    m.programVersion = root.value(QStringLiteral("programVersion")).toString();
    m.created =
        QDateTime::fromString(root.value(QStringLiteral("created")).toString(), Qt::ISODate);
    for (const QJsonValue& v : root.value(QStringLiteral("files")).toArray()) {
        const QJsonObject o = v.toObject();
        ManifestFile f;
        f.member = o.value(QStringLiteral("member")).toString();
        f.sha256 = o.value(QStringLiteral("sha256")).toString();
        // A missing size reads as -1 and is refused below, so a size of 0 must be written out
        // explicitly.
        f.size = qint64(o.value(QStringLiteral("size")).toDouble(-1));
        f.schemaVersion = o.value(QStringLiteral("schemaVersion")).toInt();
        const QJsonObject records = o.value(QStringLiteral("records")).toObject();
        for (auto it = records.begin(); it != records.end(); ++it)
            f.records.append({it.key(), qint64(it.value().toDouble())});
        if (f.member.isEmpty() || f.sha256.size() != 64 || f.size < 0)
            return std::nullopt;
        m.files.append(f);
    }
    // A manifest that names no file is refused.
    if (!m.created.isValid() || m.files.isEmpty())
        return std::nullopt;
    return m;
}

// For example, two data files holding 3 and 4 records of one table give 7.
qint64 Manifest::records(const QString& table) const {
    qint64 total = 0;
    for (const ManifestFile& f : files)
        for (const auto& [name, count] : f.records)
            if (name == table)
                total += count;
    return total;
}

BackupOutcome writeBackup(const BackupSource& source, const QString& archivePath) {
    BackupOutcome outcome;
    const QFileInfo target(archivePath);
    // Copies beside the archive: the place the user chose has the room.
    QTemporaryDir copies(target.absoluteDir().filePath(QStringLiteral(".kelvora-backup-XXXXXX")));
    if (!copies.isValid()) {
        outcome.error = QStringLiteral("No room for the copies in %1.")
                            .arg(QDir::toNativeSeparators(target.absolutePath()));
        return outcome;
    }
    struct Member {
        QString name;
        QString path;
    };
    QList<Member> members;
    Manifest& manifest = outcome.manifest;
    manifest.programVersion = source.programVersion;
    manifest.created = source.now;
    const QDir data(source.dataFolder);
    for (const QString& name : dataFileNames()) {
        if (!data.exists(name))
            continue;
        storage::snapshot::Facts facts;
        const QString copy = copies.filePath(name);
        // Data files are copied through the snapshot, which also reports their schema version and
        // record counts for the manifest.
        if (storage::Status s = storage::snapshot::copyConsistent(data.filePath(name), copy, facts);
            !s) {
            outcome.error = QStringLiteral("%1 could not be copied: %2").arg(name, s.text());
            return outcome;
        }
        // The checksum and size are left blank here and are filled by writeMember. Each entry's
        // index in manifest.files must match its index in members, so the two lists are always
        // appended together.
        ManifestFile f{.member = DataPrefix + name,
                       .sha256 = {},
                       .size = 0,
                       .schemaVersion = facts.schemaVersion,
                       .records = facts.records};
        manifest.files.append(f);
        members.append({DataPrefix + name, copy});
    }
    // Settings beside the data are read from their place directly, not through a snapshot copy.
    for (const QString& name : dataFolderSettings())
        if (data.exists(name)) {
            manifest.files.append({.member = DataPrefix + name,
                                   .sha256 = {},
                                   .size = 0,
                                   .schemaVersion = 0,
                                   .records = {}});
            members.append({DataPrefix + name, data.filePath(name)});
        }
    // Settings files that do not exist are skipped, and each one is stored under settings/ by its
    // file name alone.
    for (const QString& path : source.userSettingsFiles)
        if (QFileInfo::exists(path)) {
            const QString member = SettingsPrefix + QFileInfo(path).fileName();
            manifest.files.append(
                {.member = member, .sha256 = {}, .size = 0, .schemaVersion = 0, .records = {}});
            members.append({member, path});
        }
    // The archive is written under a ".part" name first, so an archive under the chosen name is
    // always complete.
    const QString partial = archivePath + QStringLiteral(".part");
    {
        ArchiveWriter w;
        // Stored, not compressed: a backup as quick as copying the files.
        if (archive_write_set_format_zip(w.a) != ARCHIVE_OK ||
            archive_write_set_format_option(w.a, "zip", "compression", "store") != ARCHIVE_OK ||
            archive_write_open_filename(w.a, QFile::encodeName(partial).constData()) !=
                ARCHIVE_OK) {
            outcome.error = w.error();
            QFile::remove(partial);
            return outcome;
        }
        // Each member is read once, checksummed as it goes in; the manifest
        // that names the sums comes last.
        bool ok = true;
        // Index i points into both lists, so each member's sum lands in its own manifest entry.
        for (qsizetype i = 0; ok && i < members.size(); ++i)
            ok = writeMember(w, members[i].name, members[i].path, nullptr, source.now,
                             &manifest.files[i]);
        // The manifest is serialised only after every sum is filled, and it goes in as the last
        // member.
        const QByteArray json = manifest.toJson();
        ok = ok && writeMember(w, ManifestMember, {}, &json, source.now);
        if (!ok || archive_write_close(w.a) != ARCHIVE_OK) {
            // When a member failed, the error names no file; when only closing failed,
            // libarchive's message is given.
            outcome.error = ok ? w.error() : QStringLiteral("a file could not be read or written");
            QFile::remove(partial);
            return outcome;
        }
    }
    QFile::setPermissions(partial, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // The contents are synced before the rename, so after a crash the archive's name never points
    // at unwritten data.
    syncFile(partial);
    if (!renameFile(partial, archivePath)) {
        outcome.error =
            QStringLiteral("%1 could not be written.").arg(QDir::toNativeSeparators(archivePath));
        QFile::remove(partial);
        return outcome;
    }
    // The parent folder is synced so that the rename itself survives a crash.
    syncFolder(target.absolutePath());
    outcome.written = true;
    return outcome;
}

RestoreCheck checkArchive(const QString& archivePath, const QString& dataFolder) {
    RestoreCheck check;
    // Staging left by an earlier check or a cut-short restore is cleared, so the mkdir below can
    // make a fresh folder.
    removeStaging(dataFolder);
    const QDir data(dataFolder);
    if (!data.mkdir(StagingName)) {
        check.error = QStringLiteral("No place to unpack the backup in %1.")
                          .arg(QDir::toNativeSeparators(dataFolder));
        return check;
    }
    const QString staging = data.filePath(StagingName);
    // The staging folder is opened only to its owner.
    QFile::setPermissions(staging,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Every refusal removes the staging folder again, so a refused archive leaves nothing in the
    // data folder.
    auto refuse = [&](const QString& why) {
        removeStaging(dataFolder);
        check.error = why;
        return check;
    };

    QByteArray manifestJson;
    QHash<QString, QPair<QString, qint64>> found; // member: checksum, size
    {
        ArchiveReader r;
        archive_read_support_format_zip(r.a);
        if (archive_read_open_filename(r.a, QFile::encodeName(archivePath).constData(), 1 << 16) !=
            ARCHIVE_OK)
            return refuse(
                QStringLiteral("The file is not a backup that can be read: %1").arg(r.error()));
        archive_entry* entry = nullptr;
        int rc;
        while ((rc = archive_read_next_header(r.a, &entry)) == ARCHIVE_OK) {
            const QString member = QString::fromUtf8(archive_entry_pathname(entry));
            const bool isManifest = member == ManifestMember;
            // Data members are accepted only under names that dataFileNames or dataFolderSettings
            // list, so nothing is unpacked outside staging.
            const bool isData = member.startsWith(DataPrefix) &&
                                (dataFileNames().contains(member.mid(DataPrefix.size())) ||
                                 dataFolderSettings().contains(member.mid(DataPrefix.size())));
            const bool isSettings =
                member.startsWith(SettingsPrefix) && isPlainName(member.mid(SettingsPrefix.size()));
            // A member that is not the manifest, a known data file or a plain settings name is
            // refused, and so is a second member of the same name.
            if ((!isManifest && !isData && !isSettings) || found.contains(member))
                return refuse(
                    QStringLiteral("The backup holds a file it should not: %1").arg(member));
            QFile out;
            // Only data members are written to disk. Settings members are only hashed, and the
            // manifest is kept in memory.
            if (isData) {
                out.setFileName(QDir(staging).filePath(member.mid(DataPrefix.size())));
                if (!out.open(QIODevice::WriteOnly))
                    return refuse(out.errorString());
            }
            QCryptographicHash hash(QCryptographicHash::Sha256);
            qint64 size = 0;
            char buffer[1 << 16];
            la_ssize_t n;
            while ((n = archive_read_data(r.a, buffer, sizeof buffer)) > 0) {
                hash.addData(QByteArrayView(buffer, n));
                size += n;
                // At most about one MiB of the manifest is kept. A longer one is cut off, fails to
                // parse, and the archive is refused.
                if (isManifest && manifestJson.size() < (1 << 20))
                    manifestJson.append(buffer, n);
                if (isData && out.write(buffer, n) != n)
                    return refuse(out.errorString());
            }
            if (n < 0)
                return refuse(QStringLiteral("The backup is damaged: %1").arg(r.error()));
            if (isData) {
                out.flush();
                syncFile(out.fileName());
                out.close();
            }
            // The manifest has no entry of its own in found, so found counts only the members that
            // the manifest must name.
            if (!isManifest)
                found.insert(member, {QString::fromLatin1(hash.result().toHex()), size});
        }
        if (rc != ARCHIVE_EOF)
            return refuse(QStringLiteral("The backup is damaged: %1").arg(r.error()));
    }

    const std::optional<Manifest> manifest = Manifest::fromJson(manifestJson);
    if (!manifest)
        return refuse(QStringLiteral("The backup has no manifest that can be read."));
    bool hasData = false;
    for (const ManifestFile& f : manifest->files) {
        const auto it = found.constFind(f.member);
        if (it == found.cend())
            return refuse(QStringLiteral("The backup is missing %1.").arg(f.member));
        // A manifest entry whose member is absent, or whose checksum or size differs, refuses the
        // whole archive.
        if (it->first != f.sha256 || it->second != f.size)
            return refuse(QStringLiteral("%1 in the backup is damaged (its checksum differs).")
                              .arg(f.member));
        // Only data .db files are opened and checked for integrity, version and counts; other
        // members rely on their checksums.
        if (!f.member.startsWith(DataPrefix) || !f.member.endsWith(QStringLiteral(".db")))
            continue;
        hasData = true;
        storage::snapshot::Facts facts;
        const QString path = QDir(staging).filePath(f.member.mid(DataPrefix.size()));
        if (storage::Status s = storage::snapshot::inspect(path, facts); !s)
            return refuse(
                QStringLiteral("%1 in the backup cannot be used: %2").arg(f.member, s.text()));
        if (facts.records != f.records || facts.schemaVersion != f.schemaVersion)
            return refuse(QStringLiteral("%1 in the backup does not hold what its manifest says.")
                              .arg(f.member));
    }
    // Every manifest entry was found above and no member appears twice, so a larger count means
    // there are members the manifest does not name. For example, three members against two entries
    // are refused.
    if (found.size() != manifest->files.size())
        return refuse(QStringLiteral("The backup holds files its manifest does not name."));
    if (!hasData)
        return refuse(QStringLiteral("The backup holds no data file."));
    // The staging folder is synced so that the checked files are on disk before replaceData can
    // journal them.
    syncFolder(staging);
    check.sound = true;
    check.manifest = *manifest;
    check.staging = staging;
    return check;
}

bool replaceData(const RestoreCheck& check, const QString& dataFolder, const QDateTime& now,
                 QString* error) {
    if (!check.sound)
        return false;
    const QDir data(dataFolder);
    QList<Move> moves;
    // Each known file that is incoming or present gets a move. A present file with no incoming
    // copy is only moved aside and not replaced.
    for (const QString& name : dataFileNames() + dataFolderSettings()) {
        const bool incoming = QFile::exists(QDir(check.staging).filePath(name));
        if (!incoming && !data.exists(name))
            continue;
        QString kept = keptName(name, now);
        // If the kept name or its -wal is taken, a number is added from 2 upward, as in "support
        // before restore <stamp> (2).db".
        for (int n = 2; data.exists(kept) || data.exists(kept + QStringLiteral("-wal")); ++n)
            kept = QFileInfo(name).completeBaseName() + QStringLiteral(" before restore ") +
                   now.toString(QStringLiteral("yyyy-MM-dd HHmmss")) +
                   QStringLiteral(" (%1).").arg(n) + QFileInfo(name).suffix();
        moves.append({.name = name, .kept = kept, .staged = incoming ? name : QString()});
    }
    // The journal is the moment of decision: before it is in place the old
    // files stay; after, the moves are made to the end, now or at the next start.
    QSaveFile journal(data.filePath(JournalName));
    // QSaveFile writes to a temporary file and renames it on commit, so the journal appears whole
    // or not at all.
    if (!journal.open(QIODevice::WriteOnly) || journal.write(journalJson(moves)) < 0 ||
        !journal.commit()) {
        if (error)
            *error = journal.errorString();
        return false;
    }
    // The journal is made durable before the first move, so a crash after any move finds it at the
    // next start.
    syncFolder(dataFolder);
    const bool moved = applyMoves(dataFolder, moves);
    // On failure the journal stays, and finishRestore completes the moves at the next start.
    if (!moved) {
        if (error)
            *error = QStringLiteral(
                "Some files could not be moved; the restore is finished at the next start.");
        return false;
    }
    // The journal is removed only after every move succeeded; staging is removed after that.
    QFile::remove(data.filePath(JournalName));
    syncFolder(dataFolder);
    removeStaging(dataFolder);
    return true;
}

bool finishRestore(const QString& dataFolder) {
    const QDir data(dataFolder);
    QFile journal(data.filePath(JournalName));
    // With no journal, any staging is left by a check or a restore cut short before its decision,
    // so it is removed and the old files stay.
    if (!journal.exists()) {
        removeStaging(dataFolder);
        return true;
    }
    // A journal that cannot be opened is left in place, and false is returned.
    if (!journal.open(QIODevice::ReadOnly))
        return false;
    QList<Move> moves;
    for (const QJsonValue& v : QJsonDocument::fromJson(journal.readAll())
                                   .object()
                                   .value(QStringLiteral("moves"))
                                   .toArray()) {
        const QJsonObject o = v.toObject();
        Move m{.name = o.value(QStringLiteral("name")).toString(),
               .kept = o.value(QStringLiteral("kept")).toString(),
               .staged = o.value(QStringLiteral("staged")).toString()};
        // A name in the journal that is not a plain file name stops the replay, leaving the
        // journal and the files as they are.
        if (!isPlainName(m.name) || !isPlainName(m.kept) ||
            (!m.staged.isEmpty() && !isPlainName(m.staged)))
            return false;
        moves.append(m);
    }
    journal.close();
    // Moves that fail leave the journal, so the next start tries them again.
    if (!applyMoves(dataFolder, moves))
        return false;
    QFile::remove(data.filePath(JournalName));
    syncFolder(dataFolder);
    removeStaging(dataFolder);
    return true;
}

} // namespace kelvora::exchange
