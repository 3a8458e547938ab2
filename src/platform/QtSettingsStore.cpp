#include "platform/QtSettingsStore.h"

#include "platform/Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QSettings>
#include <QVariant>

#include <algorithm>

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

// What the program keeps about a household is for its owner alone: the file
// is made readable by its owner only before anything is written to it, and
// QSettings keeps a file's permissions when it writes the file anew.
void keepPrivate(const QString& path) {
    constexpr QFileDevice::Permissions Private = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    const QFileInfo info(path);
    if (!info.exists()) {
        QDir().mkpath(info.absolutePath());
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly, Private))
            file.close();
        return;
    }
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                            QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    if (info.isFile() && info.isWritable() && (info.permissions() & others))
        QFile::setPermissions(path, info.permissions() & ~others);
}

} // namespace

QtSettingsStore::QtSettingsStore(const QString& storeName)
    : m_settings(std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                             Organisation, storeName)) {
    keepPrivate(m_settings->fileName());
    readSectionList();
}

QtSettingsStore::QtSettingsStore(const IniFile& file)
    : m_settings(std::make_unique<QSettings>(file.path, QSettings::IniFormat)) {
    keepPrivate(m_settings->fileName());
    readSectionList();
}

QtSettingsStore::~QtSettingsStore() {
    // QSettings writes what is pending as it goes.
    m_settings->sync();
    protectFile();
}

// Again after QSettings wrote it: should it ever make the file anew rather
// than keep the old one's mode, it stays the owner's.
void QtSettingsStore::protectFile() const {
    keepPrivate(m_settings->fileName());
}

QString QtSettingsStore::value(const QString& section, const QString& name) const {
    QMutexLocker lock(&m_mutex);
    return asText(m_settings->value(keyOf(section, name)));
}

void QtSettingsStore::setValue(const QString& section, const QString& name, const QString& value) {
    QMutexLocker lock(&m_mutex);
    m_settings->setValue(keyOf(section, name), value);
    if (!m_sections.contains(section))
        m_sections.append(section);
}

void QtSettingsStore::remove(const QString& section, const QString& name) {
    QMutexLocker lock(&m_mutex);
    m_settings->remove(keyOf(section, name));
}

QStringList QtSettingsStore::sections() const {
    QMutexLocker lock(&m_mutex);
    return m_sections;
}

void QtSettingsStore::shutdown() {
    QMutexLocker lock(&m_mutex);
    // Rewritten whole, so a shorter list leaves no stale numbered entries.
    m_settings->remove(setting::StoreSections.toString());
    m_settings->beginGroup(setting::StoreSections.toString());
    m_settings->setValue(setting::StoreSectionCount.name.toString(),
                         QString::number(m_sections.size()));
    for (qsizetype i = 0; i < m_sections.size(); ++i)
        m_settings->setValue(QString::number(i + 1), m_sections.at(i));
    m_settings->endGroup();
    m_settings->sync();
    protectFile();
}

QString QtSettingsStore::fileName() const {
    QMutexLocker lock(&m_mutex);
    return m_settings->fileName();
}

// A hand-edited or half-written list is taken for what it holds: entries that
// are missing or blank are skipped rather than refusing to start.
void QtSettingsStore::readSectionList() {
    m_settings->beginGroup(setting::StoreSections.toString());
    bool ok = false;
    const int count =
        asText(m_settings->value(setting::StoreSectionCount.name.toString())).trimmed().toInt(&ok);
    // Walk the entries that exist, not up to a count that may be absurd.
    QList<int> numbers;
    for (const QString& key : m_settings->childKeys()) {
        bool isNumber = false;
        const int n = key.toInt(&isNumber);
        if (ok && isNumber && n >= 1 && n <= count)
            numbers.append(n);
    }
    std::sort(numbers.begin(), numbers.end());
    for (int n : numbers) {
        const QString section = asText(m_settings->value(QString::number(n)));
        if (!section.trimmed().isEmpty() && !m_sections.contains(section))
            m_sections.append(section);
    }
    m_settings->endGroup();
}

} // namespace kelvora::platform
