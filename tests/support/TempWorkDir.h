#pragma once
// Runs a test in its own empty folder as working directory, never in the
// source tree, and goes back (removing the folder) when it ends.

#include <QDir>
#include <QString>
#include <QTemporaryDir>

namespace kelvora::test {

class TempWorkDir final {
public:
    TempWorkDir()
        : m_previous(QDir::currentPath()) {
        QDir::setCurrent(m_dir.path());
    }
    ~TempWorkDir() { QDir::setCurrent(m_previous); }
    TempWorkDir(const TempWorkDir&) = delete;
    TempWorkDir& operator=(const TempWorkDir&) = delete;

    bool isValid() const { return m_dir.isValid(); }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString& name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
    QString m_previous;
};

} // namespace kelvora::test
