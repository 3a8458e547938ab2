#pragma once
// The help file: opened at its contents, at its keyword search, at the
// instructions on using help, or at the topic of a keyword. The file is the
// one named at start-up ("profile").

#include <QString>

namespace kelvora::platform {

class Help {
public:
    virtual ~Help() = default;
    virtual void showContents() = 0;
    virtual void showSearch() = 0;
    virtual void showHowToUseHelp() = 0;
    // A topic by its keyword ("list doctors", "Tamberly Series").
    virtual void showTopic(const QString& keyword) = 0;
};

} // namespace kelvora::platform
