#pragma once
// Error-manager presenter for tests: answers from a script instead of a
// message box and keeps every message it was given.

#include "ui/MessagePresenter.h"

#include <QList>
#include <QQueue>

#include <functional>

namespace kelvora::test {

class ScriptedPresenter final : public ui::MessagePresenter {
public:
    // Queues the answer to the next message; with no answer queued a message
    // gets its default button.
    void answerNext(ui::Answer answer) { m_answers.enqueue(answer); }
    qsizetype pendingAnswers() const { return m_answers.size(); }

    ui::Answer present(const ui::ShownMessage& message) override;

    QList<int> numbers() const;
    const ui::ShownMessage& last() const { return shown.last(); }
    void clear();

    QList<ui::ShownMessage> shown;
    // Runs while a message is up (what the user could do meanwhile), once.
    std::function<void()> whileShown;

private:
    QQueue<ui::Answer> m_answers;
};

} // namespace kelvora::test
