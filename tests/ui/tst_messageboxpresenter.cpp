/*
 * These tests check that MessageBoxPresenter::makeBox turns a ShownMessage into a QMessageBox with
 * a matching title, plain text, icon, standard buttons and default button. They also check that a
 * box given a parent window is modal to that window only. A third test checks that present()
 * places the box over the window that asked, both for a sub window inside an MDI frame and for a
 * window of its own. Since present() runs an event loop until the box closes, that test reads the
 * box's geometry and clicks Ok from a zero-delay timer started just before the call.
 */
#include "ui/MessageBoxPresenter.h"
#include "ui/Procedure.h"

#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

using namespace kelvora::ui;

// These declarations let Answer and MessageLevel be used as QTest data columns.
Q_DECLARE_METATYPE(kelvora::ui::Answer)
Q_DECLARE_METATYPE(kelvora::ui::MessageLevel)

class TestMessageBoxPresenter : public QObject {
    Q_OBJECT

private slots:
    void boxMatchesMessage_data();
    void boxMatchesMessage();
    void modalToItsWindowOnly();
    void theBoxStandsOverTheWindowThatAsked_data();
    void theBoxStandsOverTheWindowThatAsked();
};

// The rows map each level to an icon: Question keeps the Question icon, Notice shows Warning and
// Fatal shows Critical. Each listed Answer maps to the standard button of the same name.
void TestMessageBoxPresenter::boxMatchesMessage_data() {
    QTest::addColumn<MessageLevel>("level");
    QTest::addColumn<QList<Answer>>("buttons");
    QTest::addColumn<Answer>("defaultButton");
    QTest::addColumn<QMessageBox::Icon>("icon");
    QTest::addColumn<QMessageBox::StandardButtons>("boxButtons");
    QTest::addColumn<QMessageBox::StandardButton>("boxDefault");

    QTest::newRow("question") << MessageLevel::Question << QList<Answer>{Answer::Yes, Answer::No}
                              << Answer::Yes << QMessageBox::Question
                              << QMessageBox::StandardButtons(QMessageBox::Yes | QMessageBox::No)
                              << QMessageBox::Yes;
    // Here the default is Cancel, not the first button, which shows the default button is taken
    // from the message and not from the button order.
    QTest::newRow("retry question")
        << MessageLevel::Question << QList<Answer>{Answer::Yes, Answer::No, Answer::Cancel}
        << Answer::Cancel << QMessageBox::Question
        << QMessageBox::StandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)
        << QMessageBox::Cancel;
    QTest::newRow("notice") << MessageLevel::Notice << QList<Answer>{Answer::Ok} << Answer::Ok
                            << QMessageBox::Warning << QMessageBox::StandardButtons(QMessageBox::Ok)
                            << QMessageBox::Ok;
    QTest::newRow("fatal") << MessageLevel::Fatal << QList<Answer>{Answer::Ok} << Answer::Ok
                           << QMessageBox::Critical << QMessageBox::StandardButtons(QMessageBox::Ok)
                           << QMessageBox::Ok;
}

void TestMessageBoxPresenter::boxMatchesMessage() {
    QFETCH(MessageLevel, level);
    QFETCH(QList<Answer>, buttons);
    QFETCH(Answer, defaultButton);
    QFETCH(QMessageBox::Icon, icon);
    QFETCH(QMessageBox::StandardButtons, boxButtons);
    QFETCH(QMessageBox::StandardButton, boxDefault);

    // A file name that looks like markup must be shown as typed.
    const ShownMessage message{4,
                               level,
                               QStringLiteral("Record Insert Error"),
                               QStringLiteral("File: <b>persons</b>\nError: x."),
                               buttons,
                               defaultButton};
    // With a null parent the box stands alone; modalToItsWindowOnly covers the parented case.
    const auto box = MessageBoxPresenter::makeBox(message, nullptr);

    QCOMPARE(box->windowTitle(), message.title);
    QCOMPARE(box->text(), message.text);
    // Plain text keeps "<b>persons</b>" visible with its tags instead of turning it bold.
    QCOMPARE(box->textFormat(), Qt::PlainText);
    QCOMPARE(box->icon(), icon);
    QCOMPARE(box->standardButtons(), boxButtons);
    QVERIFY(box->defaultButton());
    // defaultButton() returns a QPushButton* while button() returns a QAbstractButton*, so one
    // side is cast so that QCOMPARE sees the same type.
    QCOMPARE(static_cast<QAbstractButton*>(box->defaultButton()), box->button(boxDefault));
}

void TestMessageBoxPresenter::modalToItsWindowOnly() {
    QWidget window;
    const ShownMessage message{10,
                               MessageLevel::Question,
                               QStringLiteral("Changes will be lost!"),
                               QStringLiteral("Are you sure you want to cancel?"),
                               {Answer::Yes, Answer::No},
                               Answer::Yes};
    const auto box = MessageBoxPresenter::makeBox(message, &window);
    QCOMPARE(box->parentWidget(), &window);
    // Window modality blocks input only to the parent window, so other windows stay usable while
    // the question is open.
    QCOMPARE(box->windowModality(), Qt::WindowModal);
}

// The user looks at the window that asked, not at the middle of the frame:
// a window inside the frame away from its centre, or a window of its own.
void TestMessageBoxPresenter::theBoxStandsOverTheWindowThatAsked_data() {
    QTest::addColumn<bool>("insideFrame");
    QTest::newRow("inside the frame") << true;
    QTest::newRow("a window of its own") << false;
}

void TestMessageBoxPresenter::theBoxStandsOverTheWindowThatAsked() {
    QFETCH(bool, insideFrame);
    QWidget frame;
    // The frame is 780x580, so its centre is near 390,290. The sub window set below starts at
    // 440,340 inside the area, to the right of and below that centre, so a box centred on the
    // frame would land outside the asking window and fail.
    frame.setGeometry(0, 0, 780, 580);
    auto* area = new QMdiArea(&frame);
    (new QVBoxLayout(&frame))->addWidget(area);
    auto* asking = new QWidget;
    asking->setObjectName(QStringLiteral("askingWindow"));
    auto* edit = new QLineEdit(asking);
    edit->setAccessibleName(QStringLiteral("Name"));
    QWidget* moved = asking;
    if (insideFrame) {
        // WindowHost is told which MDI area holds sub windows. It is set back to nullptr after
        // present() so the setting does not outlive this row.
        WindowHost::setMdiArea(area);
        QMdiSubWindow* sub = area->addSubWindow(asking);
        sub->setGeometry(440, 340, 300, 200);
        moved = sub;
    } else {
        // The own-window case is also placed away from the frame's centre, at 430,360, size
        // 300x200.
        asking->setGeometry(430, 360, 300, 200);
    }
    frame.show();
    asking->show();
    moved->show();
    // asking->window() is the frame when the widget is inside a sub window, and the asking widget
    // itself when it stands alone.
    QApplication::setActiveWindow(asking->window());
    if (insideFrame)
        area->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(moved));
    edit->setFocus();
    QTRY_VERIFY(edit->hasFocus());

    QRect shown;
    // The timer fires only once present() is running its event loop. If no QMessageBox is the
    // active modal widget, shown stays invalid and the check on it fails.
    QTimer::singleShot(0, [&shown] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        shown = box->frameGeometry();
        box->button(QMessageBox::Ok)->click();
    });
    const ShownMessage notice{7,
                              MessageLevel::Notice,
                              QStringLiteral("Record Was Not Updated"),
                              QStringLiteral("This record was changed by another station."),
                              {Answer::Ok},
                              Answer::Ok};
    MessageBoxPresenter().present(notice);
    WindowHost::setMdiArea(nullptr);

    QVERIFY(shown.isValid());
    // The asking rectangle is taken in global coordinates from the sub window, or the standalone
    // window, so it can be compared with the box's frame geometry.
    const QRect askedAt(moved->mapToGlobal(QPoint()), moved->size());
    QVERIFY2(askedAt.contains(shown.center()),
             qPrintable(QStringLiteral("box centred at %1,%2; asking window %3,%4 %5x%6")
                            .arg(shown.center().x())
                            .arg(shown.center().y())
                            .arg(askedAt.x())
                            .arg(askedAt.y())
                            .arg(askedAt.width())
                            .arg(askedAt.height())));
}

QTEST_MAIN(TestMessageBoxPresenter)
#include "tst_messageboxpresenter.moc"
