#pragma once
// Opening web addresses and documents with their usual program, and starting
// other programs without waiting for them.

#include <QString>
#include <QStringList>

#include <memory>

namespace kelvora::platform {

class Shell {
public:
    virtual ~Shell() = default;
    // A web address or a document; false when nothing could open it.
    virtual bool open(const QString& addressOrDocument) = 0;
    // Starts a program by executable name (working directory, then the
    // search path) with no waiting; false when it cannot be found or started.
    virtual bool startDetached(const QString& program, const QStringList& arguments = {}) = 0;
    // Whether startDetached would find the program.
    virtual bool programExists(const QString& program) const = 0;
};

// QDesktopServices for addresses and documents, QProcess for programs.
std::unique_ptr<Shell> makeSystemShell();

} // namespace kelvora::platform
