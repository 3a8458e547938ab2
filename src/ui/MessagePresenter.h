#pragma once
// How a numbered message reaches the user: a message box in the program, a
// scripted answer in tests.

#include "ui/Messages.h"

#include <QList>
#include <QString>

namespace kelvora::ui {

enum class Answer { Ok, Yes, No, Cancel };

// A message as it is shown: placeholders filled, line breaks in place.
struct ShownMessage {
    int number = 0;
    MessageLevel level = MessageLevel::Notice;
    QString title;
    QString text;
    QList<Answer> buttons;
    Answer defaultButton = Answer::Ok;
    bool warning = false; // a question shown with the warning sign
};

class MessagePresenter {
public:
    virtual ~MessagePresenter() = default;
    // Returns the button the user chose.
    virtual Answer present(const ShownMessage& message) = 0;
};

} // namespace kelvora::ui
