#include "ui/MessageBoxPresenter.h"

#include "ui/Procedure.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>

#include <algorithm>

namespace kelvora::ui {
namespace {

QMessageBox::StandardButton toButton(Answer answer) {
    switch (answer) {
    case Answer::Ok:
        return QMessageBox::Ok;
    case Answer::Yes:
        return QMessageBox::Yes;
    case Answer::No:
        return QMessageBox::No;
    case Answer::Cancel:
        return QMessageBox::Cancel;
    }
    return QMessageBox::Ok;
}

QMessageBox::Icon iconFor(MessageLevel level) {
    switch (level) {
    case MessageLevel::Question:
        return QMessageBox::Question;
    case MessageLevel::Notice:
        return QMessageBox::Warning;
    case MessageLevel::Fatal:
        return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}

} // namespace

std::unique_ptr<QMessageBox> MessageBoxPresenter::makeBox(const ShownMessage& message,
                                                          QWidget* parent) {
    QMessageBox::StandardButtons buttons;
    for (Answer answer : message.buttons)
        buttons |= toButton(answer);
    auto box = std::make_unique<QMessageBox>(message.warning ? QMessageBox::Warning
                                                             : iconFor(message.level),
                                             message.title, message.text, buttons, parent);
    // Error texts carry file names and driver text; never read them as markup.
    box->setTextFormat(Qt::PlainText);
    box->setDefaultButton(toButton(message.defaultButton));
    box->setObjectName(QStringLiteral("messageBox"));
    if (parent)
        box->setWindowModality(Qt::WindowModal);
    return box;
}

QWidget* MessageBoxPresenter::askingWindow() {
    QWidget* focus = QApplication::focusWidget();
    for (QWidget* w = focus; w; w = w->parentWidget())
        if (qobject_cast<QMdiSubWindow*>(w) || w->isWindow())
            return w;
    if (QMdiArea* area = WindowHost::mdiArea(); area && area->activeSubWindow())
        return area->activeSubWindow();
    return QApplication::activeWindow();
}

Answer MessageBoxPresenter::present(const ShownMessage& message) {
    // The window the box belongs to may go while the box is up (it would
    // take the box with it), so the box is watched, not owned, during exec().
    QPointer<QMessageBox> box = makeBox(message, QApplication::activeWindow()).release();
    // Qt would centre the box over the whole frame; the user looks at the
    // window inside it that asked.
    if (const QWidget* over = askingWindow(); over && over->isVisible()) {
        box->adjustSize();
        QRect placed(QPoint(), box->size());
        placed.moveCenter(over->mapToGlobal(over->rect().center()));
        if (const QScreen* screen = over->screen()) {
            const QRect room = screen->availableGeometry();
            placed.moveLeft(std::clamp(placed.left(), room.left(),
                                       std::max(room.left(), room.right() - placed.width())));
            placed.moveTop(std::clamp(placed.top(), room.top(),
                                      std::max(room.top(), room.bottom() - placed.height())));
        }
        box->move(placed.topLeft());
    }
    box->exec();
    const std::unique_ptr<QMessageBox> owned(box.data());
    for (Answer answer : message.buttons) {
        if (box && box->clickedButton() == box->button(toButton(answer)))
            return answer;
    }
    // Closed without a button: take the most cautious one, never "go on".
    return message.buttons.isEmpty() ? Answer::Ok : message.buttons.last();
}

} // namespace kelvora::ui
