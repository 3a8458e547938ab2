/*
 * Backs the Shell and Clipboard interfaces with Qt: desktop services for addresses and documents,
 * detached processes for programs, and the application's clipboard.
 */
#include "Clipboard.h"
#include "Shell.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace kelvora::platform {
namespace {

QString findProgram(const QString& program) {
    // A name is tried in the working directory first, where only an executable regular file
    // counts; otherwise the search path is used, and an empty result means not found.
    const QFileInfo local(QDir::current(), program);
    if (local.isFile() && local.isExecutable())
        return local.absoluteFilePath();
    return QStandardPaths::findExecutable(program);
}

class SystemShell final : public Shell {
public:
    bool open(const QString& addressOrDocument) override {
        // A relative name resolves against the working directory and, with AssumeLocalFile, is
        // taken as a local file rather than a web host.
        const QUrl url = QUrl::fromUserInput(addressOrDocument, QDir::currentPath(), QUrl::AssumeLocalFile);
        return url.isValid() && QDesktopServices::openUrl(url);
    }
    bool startDetached(const QString& program, const QStringList& arguments) override {
        const QString path = findProgram(program);
        return !path.isEmpty() && QProcess::startDetached(path, arguments, QDir::currentPath());
    }
    bool programExists(const QString& program) const override { return !findProgram(program).isEmpty(); }
};

class SystemClipboard final : public Clipboard {
public:
    void setText(const QString& text) override { QGuiApplication::clipboard()->setText(text); }
    QString text() const override { return QGuiApplication::clipboard()->text(); }
};

} // namespace

std::unique_ptr<Shell> makeSystemShell() { return std::make_unique<SystemShell>(); }
std::unique_ptr<Clipboard> makeSystemClipboard() { return std::make_unique<SystemClipboard>(); }

} // namespace kelvora::platform
