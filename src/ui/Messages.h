#pragma once
// The numbered messages a user of this program can meet, as data.

#include <QStringView>

#include <span>

namespace kelvora::ui {

enum class MessageLevel { Question, Notice, Fatal };

struct MessageDef {
    int number;
    MessageLevel level;
    QStringView title;
    QStringView text; // with placeholders such as %File; "|" is a line break
};

std::span<const MessageDef> allMessages();
// nullptr for a number that is not in the table.
const MessageDef* findMessage(int number);

} // namespace kelvora::ui
