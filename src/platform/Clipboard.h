#pragma once
// The system clipboard, as far as the program uses it: plain text.

#include <QString>

#include <memory>

namespace kelvora::platform {

class Clipboard {
public:
    virtual ~Clipboard() = default;
    virtual void setText(const QString& text) = 0;
    virtual QString text() const = 0;
};

std::unique_ptr<Clipboard> makeSystemClipboard();

} // namespace kelvora::platform
