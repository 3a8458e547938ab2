#pragma once
// Shell double: records every address, document and program it is asked to
// open or start, and answers as told (true unless a test makes it fail).

#include "platform/Shell.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

namespace kelvora::test {

class RecordingShell final : public platform::Shell {
public:
    struct Started {
        QString program;
        QStringList arguments;
    };

    bool open(const QString& addressOrDocument) override {
        opened.append(addressOrDocument);
        return succeeds;
    }
    bool startDetached(const QString& program, const QStringList& arguments = {}) override {
        started.append({program, arguments});
        return succeeds && installedPrograms.contains(program);
    }
    bool programExists(const QString& program) const override {
        return installedPrograms.contains(program);
    }

    bool succeeds = true;
    QSet<QString> installedPrograms;
    QStringList opened;
    QList<Started> started;
};

} // namespace kelvora::test
