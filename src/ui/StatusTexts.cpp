#include "StatusTexts.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEvent>
#include <QPushButton>
#include <QStatusTipEvent>
#include <QWidget>

namespace kelvora::ui {
namespace {

class FocusStatus final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusIn) {
            auto* w = static_cast<QWidget*>(watched);
            QString tip = w->statusTip();
            for (QWidget* p = w->parentWidget(); tip.isEmpty() && p && !p->isWindow(); p = p->parentWidget())
                tip = p->statusTip();
            if (!tip.isEmpty()) {
                // Travels up to the frame, which shows it in its status bar.
                QStatusTipEvent status(tip);
                QCoreApplication::sendEvent(w, &status);
            }
        }
        return false;
    }
};

} // namespace

void setStatusText(QWidget* control, const QString& text) {
    control->setStatusTip(text);
    if (qobject_cast<QAbstractButton*>(control))
        control->setToolTip(text);
}

QPushButton* makeButton(QWidget* parent, const QString& text, const QString& status, const char* objectName) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(objectName));
    b->setAccessibleName(QString(text).remove(QLatin1Char('&')));
    b->setAutoDefault(false);
    setStatusText(b, status);
    return b;
}

void installStatusTexts(QWidget* window) {
    auto* filter = new FocusStatus(window);
    const QList<QWidget*> controls = window->findChildren<QWidget*>();
    for (QWidget* c : controls)
        if (c->focusPolicy() != Qt::NoFocus)
            c->installEventFilter(filter);
}

} // namespace kelvora::ui
