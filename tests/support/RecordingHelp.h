#pragma once
// Help double: records what the program asked the help file to show.

#include "platform/Help.h"

#include <QStringList>

namespace kelvora::test {

class RecordingHelp final : public platform::Help {
public:
    void showContents() override { shown.append(QStringLiteral("<contents>")); }
    void showSearch() override { shown.append(QStringLiteral("<search>")); }
    void showHowToUseHelp() override { shown.append(QStringLiteral("<how to use help>")); }
    void showTopic(const QString& keyword) override { shown.append(keyword); }

    // Topics by keyword; the other three as "<contents>", "<search>" and
    // "<how to use help>".
    QStringList shown;
};

} // namespace kelvora::test
