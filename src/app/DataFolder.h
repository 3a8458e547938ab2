#pragma once
// Where the household's data files (and the lists' layouts beside them)
// live: the folder named on the command line; else the working folder when
// it already holds Kelvora's data (the developer's, and every household's
// that started the program from its folder so far); else the user's own data
// folder, `$XDG_DATA_HOME/Kelvora`, so that a program started from the
// desktop's menu never scatters medical records over the home folder.

#include <QString>

namespace kelvora::app {

// True when `folder` holds one of the program's data files.
bool holdsKelvoraData(const QString& folder);

// `given` is the folder named on the command line (empty: none); `working`
// the working folder; `userDataHome` the user's data folder
// (QStandardPaths::GenericDataLocation).
QString chooseDataFolder(const QString& given, const QString& working,
                         const QString& userDataHome);

// Makes the folder when it is missing, readable by its owner only (an
// existing folder is the user's and is left as it is). False when it cannot
// be made or is no folder.
bool makeDataFolder(const QString& folder);

} // namespace kelvora::app
