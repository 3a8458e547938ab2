/*
 * Makes the status bar follow the keyboard focus and adds two lazily created notes to a main
 * window's status bar. The first installStatusTexts call connects one application-wide FocusStatus
 * to QApplication::focusChanged, and it then sends each newly focused control's status text as a
 * QStatusTipEvent. setStatusText and makeButton give controls that text. showStatusNote and
 * showCheckNote each put a permanent label in the status bar and find it again later by its object
 * name.
 */
#include "StatusTexts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTimer>
#include <QWidget>

namespace kelvora::ui {
namespace {

// The note label is cleared this long after the latest showStatusNote, because each call restarts
// the timer.
constexpr int NoteMilliseconds = 15000;

// The status text of a control, or of the part of its window it sits in.
QString statusTextOf(const QWidget* control) {
    // A control without a tip borrows the nearest ancestor's tip, but the search stops at its
    // window or MDI sub-window, so the frame's own tip never shows for a control inside a
    // sub-window.
    for (const QWidget* w = control; w; w = w->parentWidget()) {
        if (!w->statusTip().isEmpty())
            return w->statusTip();
        if (w->isWindow() || qobject_cast<const QMdiSubWindow*>(w))
            break;
    }
    return {};
}

class FocusStatus final : public QObject {
public:
    using QObject::QObject;

    void focusChanged(QWidget*, QWidget* now) {
        if (!now)
            return;
        // Travels up to the frame (or the window's own main window), which
        // shows it in its status bar; an empty one clears what was there.
        QStatusTipEvent status(statusTextOf(now));
        QCoreApplication::sendEvent(now, &status);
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
    // Mnemonic markers are dropped, so "&Save" is read out as "Save".
    b->setAccessibleName(QString(text).remove(QLatin1Char('&')));
    // The button never becomes a dialog's default just by taking the focus.
    b->setAutoDefault(false);
    setStatusText(b, status);
    return b;
}

void installStatusTexts(QWidget* window) {
    // The QPointer goes null if the follower is destroyed with qApp, and then a later call
    // installs a new one.
    static QPointer<FocusStatus> follower;
    if (follower || !qApp)
        return;
    follower = new FocusStatus(qApp);
    QObject::connect(qApp, &QApplication::focusChanged, follower, &FocusStatus::focusChanged);
    // The focus already in the window raised no signal, so its text is shown at once.
    if (window && window->focusWidget())
        follower->focusChanged(nullptr, window->focusWidget());
}

void showStatusNote(QWidget* near, const QString& note) {
    auto* main = near ? qobject_cast<QMainWindow*>(near->window()) : nullptr;
    if (!main)
        return;
    auto* label = main->statusBar()->findChild<QLabel*>(QStringLiteral("statusNoteLabel"));
    if (!label) {
        label = new QLabel(main->statusBar());
        label->setObjectName(QStringLiteral("statusNoteLabel"));
        main->statusBar()->addPermanentWidget(label);
        auto* timer = new QTimer(label);
        timer->setObjectName(QStringLiteral("statusNoteTimer"));
        timer->setSingleShot(true);
        QObject::connect(timer, &QTimer::timeout, label, &QLabel::clear);
    }
    label->setText(note);
    label->setAccessibleName(note);
    label->findChild<QTimer*>(QStringLiteral("statusNoteTimer"))->start(NoteMilliseconds);
}

void showCheckNote(const QString& fileName, bool going) {
    // This is a list, not a set: two checks of one file add two entries, and removeOne drops only
    // one of them, so the note stays until both end.
    static QStringList checking; // one entry for each check going on
    if (going)
        checking.append(fileName);
    else
        checking.removeOne(fileName);
    QMainWindow* frame = nullptr;
    // If several top-level widgets are named this way, the last one wins.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QStringLiteral("mainFrame"))
            frame = qobject_cast<QMainWindow*>(w);
    if (!frame)
        return;
    auto* label = frame->statusBar()->findChild<QLabel*>(QStringLiteral("checkNoteLabel"));
    if (!label) {
        label = new QLabel(frame->statusBar());
        label->setObjectName(QStringLiteral("checkNoteLabel"));
        frame->statusBar()->addPermanentWidget(label);
    }
    QStringList files = checking;
    // Duplicates are removed only for display, so each file is named once.
    files.removeDuplicates();
    const QString note =
        files.isEmpty() ? QString()
                        : QStringLiteral("Checking %1...").arg(files.join(QStringLiteral(", ")));
    label->setText(note);
    label->setAccessibleName(note);
    label->setVisible(!note.isEmpty());
}

} // namespace kelvora::ui
