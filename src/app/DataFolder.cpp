/*
 * Decides where the data files live and makes that folder: a named folder wins, then a working
 * folder already holding a data file, then a Kelvora folder under the user's data home.
 */
#include "DataFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace kelvora::app {

bool holdsKelvoraData(const QString& folder) {
    const QDir dir(folder);
    for (const char* name : {"support.db", "PRESCRIP.db", "FAMILYHI.db"})
        if (QFileInfo(dir.filePath(QLatin1String(name))).isFile())
            return true;
    return false;
}

QString chooseDataFolder(const QString& given, const QString& working,
                         const QString& userDataHome) {
    if (!given.isEmpty())
        return QDir(working).absoluteFilePath(given);
    // An empty data home also falls back to the working folder, even when it holds no data.
    if (holdsKelvoraData(working) || userDataHome.isEmpty())
        return working;
    return QDir(userDataHome).filePath(QStringLiteral("Kelvora"));
}

bool makeDataFolder(const QString& folder) {
    const QFileInfo info(folder);
    if (info.exists())
        return info.isDir();
    // The parents are made here with default permissions, so only the last folder gets mode 0700.
    if (!QDir().mkpath(info.absolutePath()))
        return false;
    // Made private from the start, not tightened afterwards.
    return ::mkdir(QFile::encodeName(info.absoluteFilePath()).constData(), 0700) == 0 ||
           QFileInfo(folder).isDir();
}

} // namespace kelvora::app
