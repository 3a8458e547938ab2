#include "ui/MessageBoxPresenter.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QWidget>

using namespace kelvora::ui;

Q_DECLARE_METATYPE(kelvora::ui::Answer)
Q_DECLARE_METATYPE(kelvora::ui::MessageLevel)

class TestMessageBoxPresenter : public QObject {
    Q_OBJECT

private slots:
    void boxMatchesMessage_data();
    void boxMatchesMessage();
    void modalToItsWindowOnly();
};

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
    const auto box = MessageBoxPresenter::makeBox(message, nullptr);

    QCOMPARE(box->windowTitle(), message.title);
    QCOMPARE(box->text(), message.text);
    QCOMPARE(box->textFormat(), Qt::PlainText);
    QCOMPARE(box->icon(), icon);
    QCOMPARE(box->standardButtons(), boxButtons);
    QVERIFY(box->defaultButton());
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
    QCOMPARE(box->windowModality(), Qt::WindowModal);
}

QTEST_MAIN(TestMessageBoxPresenter)
#include "tst_messageboxpresenter.moc"
