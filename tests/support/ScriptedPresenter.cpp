#include "ScriptedPresenter.h"

#include <QTest>

#include <utility>

namespace kelvora::test {

ui::Answer ScriptedPresenter::present(const ui::ShownMessage& message) {
    shown.append(message);
    if (auto meanwhile = std::exchange(whileShown, {}))
        meanwhile();
    if (m_answers.isEmpty())
        return message.defaultButton;
    const ui::Answer answer = m_answers.dequeue();
    // A script that answers with a button the box does not have has lost
    // step with the messages actually shown.
    if (!message.buttons.contains(answer)) {
        QTest::qFail(qPrintable(QStringLiteral("scripted answer is not a button of message %1")
                                    .arg(message.number)),
                     __FILE__, __LINE__);
    }
    return answer;
}

QList<int> ScriptedPresenter::numbers() const {
    QList<int> out;
    for (const ui::ShownMessage& message : shown)
        out.append(message.number);
    return out;
}

void ScriptedPresenter::clear() {
    shown.clear();
    m_answers.clear();
}

} // namespace kelvora::test
