#include "platform/QtSettingsStore.h"

#include "platform/Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QVariant>

#include <algorithm>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace kelvora::platform {
namespace {

const QString Organisation = QStringLiteral("Tamberly");

QString keyOf(const QString& section, const QString& name) {
    return section + u'/' + name;
}

// An INI value edited by hand with a comma and no quotes comes back as a list.
QString asText(const QVariant& stored) {
    if (stored.typeId() == QMetaType::QStringList)
        return stored.toStringList().join(u',');
    return stored.toString();
}

// What the file holds now. A link at the file's name is somebody else's
// file: it is not read as settings (and the first save replaces the link).
QMap<QString, QString> readFile(const QString& path) {
    QMap<QString, QString> values;
    if (QFileInfo(path).isSymLink())
        return values;
    // QSettings keeps what it read of a path and reads the file again only
    // when its size or time changed; a file written anew within the same
    // tick of the file system's clock with the same size (another program's
    // save, or our own) would read as it was. A copy under a name never
    // used before is always read from the disk.
    QTemporaryDir scratch;
    const QString copy = scratch.filePath(QStringLiteral("settings.ini"));
    if (!scratch.isValid() || !QFile::copy(path, copy))
        return values;
    const QSettings file(copy, QSettings::IniFormat);
    for (const QString& key : file.allKeys())
        values.insert(key, asText(file.value(key)));
    return values;
}

// Writes `values` as a new file beside `path`, readable by its owner only
// from the moment it exists, then renames it over `path`. Nothing is ever
// opened or changed through a link at `path`.
bool writeFile(const QString& path, const QMap<QString, QString>& values) {
    const QFileInfo info(path);
    QDir().mkpath(info.absolutePath());
    const QString fresh = path + QStringLiteral(".new") + QString::number(::getpid());
    const QByteArray freshName = QFile::encodeName(fresh);
    const int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    int fd = ::open(freshName.constData(), flags, 0600);
    if (fd < 0 && errno == EEXIST) { // left by a crash of this very process id
        ::unlink(freshName.constData());
        fd = ::open(freshName.constData(), flags, 0600);
    }
    if (fd < 0)
        return false;
    ::close(fd);
    {
        QSettings out(fresh, QSettings::IniFormat);
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            out.setValue(it.key(), it.value());
        out.sync();
        if (out.status() != QSettings::NoError) {
            ::unlink(freshName.constData());
            return false;
        }
    }
    if (::rename(freshName.constData(), QFile::encodeName(path).constData()) != 0) {
        ::unlink(freshName.constData());
        return false;
    }
    return true;
}

QString userStorePath(const QString& storeName) {
    return QSettings(QSettings::IniFormat, QSettings::UserScope, Organisation, storeName)
        .fileName();
}

} // namespace

QtSettingsStore::QtSettingsStore(const QString& storeName)
    : QtSettingsStore(IniFile{userStorePath(storeName)}) {}

QtSettingsStore::QtSettingsStore(const IniFile& file)
    : m_path(file.path)
    , m_values(readFile(file.path)) {
    readSectionList();
}

QtSettingsStore::~QtSettingsStore() {
    // Changes whose save failed (a full disk) get one more try.
    if (!m_changes.isEmpty())
        save(false);
}

QString QtSettingsStore::value(const QString& section, const QString& name) const {
    return m_values.value(keyOf(section, name));
}

void QtSettingsStore::setValue(const QString& section, const QString& name, const QString& value) {
    const QString key = keyOf(section, name);
    m_values.insert(key, value);
    m_changes.insert(key, value);
    if (!m_sections.contains(section))
        m_sections.append(section);
    save(false);
}

void QtSettingsStore::remove(const QString& section, const QString& name) {
    const QString key = keyOf(section, name);
    m_values.remove(key);
    m_changes.insert(key, std::nullopt);
    save(false);
}

QStringList QtSettingsStore::sections() const {
    return m_sections;
}

void QtSettingsStore::shutdown() {
    save(true);
}

QString QtSettingsStore::fileName() const {
    return m_path;
}

void QtSettingsStore::save(bool withSectionList) {
    Values merged = readFile(m_path);
    for (auto it = m_changes.cbegin(); it != m_changes.cend(); ++it) {
        if (it.value())
            merged.insert(it.key(), *it.value());
        else
            merged.remove(it.key());
    }
    if (withSectionList) {
        // Rewritten whole, so a shorter list leaves no stale numbered entries.
        const QString group = setting::StoreSections.toString() + u'/';
        for (auto it = merged.begin(); it != merged.end();)
            it = it.key().startsWith(group) ? merged.erase(it) : std::next(it);
        merged.insert(group + setting::StoreSectionCount.name.toString(),
                      QString::number(m_sections.size()));
        for (qsizetype i = 0; i < m_sections.size(); ++i)
            merged.insert(group + QString::number(i + 1), m_sections.at(i));
    }
    if (!writeFile(m_path, merged))
        return; // kept in m_changes for the next save
    m_values = std::move(merged);
    m_changes.clear();
}

// A hand-edited or half-written list is taken for what it holds: entries that
// are missing or blank are skipped rather than refusing to start.
void QtSettingsStore::readSectionList() {
    const QString group = setting::StoreSections.toString() + u'/';
    bool ok = false;
    const int count =
        m_values.value(group + setting::StoreSectionCount.name.toString()).trimmed().toInt(&ok);
    // Walk the entries that exist, not up to a count that may be absurd.
    QList<int> numbers;
    for (auto it = m_values.cbegin(); it != m_values.cend(); ++it) {
        if (!it.key().startsWith(group))
            continue;
        bool isNumber = false;
        const int n = it.key().mid(group.size()).toInt(&isNumber);
        if (ok && isNumber && n >= 1 && n <= count)
            numbers.append(n);
    }
    std::sort(numbers.begin(), numbers.end());
    for (int n : numbers) {
        const QString section = m_values.value(group + QString::number(n));
        if (!section.trimmed().isEmpty() && !m_sections.contains(section))
            m_sections.append(section);
    }
}

} // namespace kelvora::platform
