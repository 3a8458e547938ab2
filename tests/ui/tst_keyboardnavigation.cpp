// Keyboard navigation by control type: which keys move the focus on or back
// from each kind of control, which keys are left to the control, tab pairs,
// and the status text shown in the frame while a control has the focus.
#include "ui/KeyboardNavigation.h"
#include "ui/StatusTexts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTest>
#include <QVBoxLayout>

using kelvora::ui::KeyboardNavigation;

class KeyboardNavigationTest : public QObject {
    Q_OBJECT

    // before, control, after: the control in the middle of three entries.
    QWidget* makeWindow(const QString& kind, QWidget** control) {
        // Each call builds a new top-level window that the caller owns; every widget is parented
        // to it, so deleting the window frees them all. The three widgets are laid out top to
        // bottom, and their object names "before", "control" and "after" are what the key tests
        // compare against.
        auto* w = new QWidget;
        auto* layout = new QVBoxLayout(w);
        auto* before = new QLineEdit(w);
        before->setObjectName(QStringLiteral("before"));
        QWidget* c = nullptr;
        // The kind strings are the same ones the data rows use. "combo box" is an editable combo,
        // while "drop-down list" is a non-editable combo holding items, so the two get different
        // key rules.
        if (kind == QLatin1String("entry"))
            c = new QLineEdit(w);
        else if (kind == QLatin1String("multi-line"))
            c = new QPlainTextEdit(w);
        else if (kind == QLatin1String("spin box"))
            c = new QSpinBox(w);
        else if (kind == QLatin1String("combo box")) {
            auto* combo = new QComboBox(w);
            // Being editable lets the combo take typed text the way an entry does. That is why it
            // is kept apart from the drop-down list, whose Left and Right move the focus.
            combo->setEditable(true);
            c = combo;
        } else if (kind == QLatin1String("drop-down list")) {
            auto* combo = new QComboBox(w);
            // The combo gets two items so an arrow key has somewhere to move within it. The list
            // below is filled the same way.
            combo->addItems({QStringLiteral("a"), QStringLiteral("b")});
            c = combo;
        } else if (kind == QLatin1String("list")) {
            auto* list = new QListWidget(w);
            list->addItems({QStringLiteral("a"), QStringLiteral("b")});
            c = list;
        } else if (kind == QLatin1String("button"))
            c = new QPushButton(QStringLiteral("Button"), w);
        else if (kind == QLatin1String("check box"))
            c = new QCheckBox(QStringLiteral("Check"), w);
        else if (kind == QLatin1String("radio button"))
            c = new QRadioButton(QStringLiteral("Radio"), w);
        c->setObjectName(QStringLiteral("control"));
        // StrongFocus lets every kind take the focus by tab and by click, so each data row starts
        // from the same focused control.
        c->setFocusPolicy(Qt::StrongFocus);
        auto* after = new QLineEdit(w);
        after->setObjectName(QStringLiteral("after"));
        layout->addWidget(before);
        layout->addWidget(c);
        layout->addWidget(after);
        // The navigation is installed on the whole window, so a key sent to the control reaches it
        // from inside.
        KeyboardNavigation::install(w);
        w->show();
        // A widget only gets the keyboard focus while its window is active. That is why the test
        // waits with QTRY_VERIFY before sending a key.
        w->activateWindow();
        *control = c;
        return w;
    }

private slots:
    // Each row gives a control kind, a key and the object name that should hold the focus
    // afterwards. "control" means the key was left to the control itself.
    void keysByControlType_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("focusAfter"); // "after", "before" or "control" (key left alone)
        auto row = [](const char* kind, int key, const char* keyName, const char* after) {
            // The row name is the kind and the key name joined by a space, for example "list
            // Left".
            QTest::newRow(QByteArray(kind).append(' ').append(keyName).constData())
                << QString::fromLatin1(kind) << key << QString::fromLatin1(after);
        };
        row("entry", Qt::Key_Return, "Enter", "after");
        row("entry", Qt::Key_Down, "Down", "after");
        row("entry", Qt::Key_Up, "Up", "before");
        // A multi-line control keeps Enter and Down because it uses them to add lines and move the
        // caret, so the focus stays on it.
        row("multi-line", Qt::Key_Return, "Enter", "control");
        row("multi-line", Qt::Key_Down, "Down", "control");
        row("spin box", Qt::Key_Return, "Enter", "after");
        // Up on a spin box steps its value, so the focus does not move.
        row("spin box", Qt::Key_Up, "Up", "control");
        row("combo box", Qt::Key_Return, "Enter", "after");
        row("drop-down list", Qt::Key_Return, "Enter", "after");
        row("drop-down list", Qt::Key_Right, "Right", "after");
        row("drop-down list", Qt::Key_Left, "Left", "before");
        row("list", Qt::Key_Return, "Enter", "after");
        row("list", Qt::Key_Right, "Right", "after");
        row("list", Qt::Key_Left, "Left", "before");
        // Down moves the current item within the list, so only Enter, Left and Right move the
        // focus on or back.
        row("list", Qt::Key_Down, "Down", "control");
        row("button", Qt::Key_Down, "Down", "after");
        row("button", Qt::Key_Right, "Right", "after");
        row("button", Qt::Key_Up, "Up", "before");
        row("button", Qt::Key_Left, "Left", "before");
        row("check box", Qt::Key_Return, "Enter", "after");
        row("check box", Qt::Key_Down, "Down", "after");
        row("check box", Qt::Key_Right, "Right", "after");
        row("check box", Qt::Key_Up, "Up", "before");
        row("check box", Qt::Key_Left, "Left", "before");
        row("radio button", Qt::Key_Return, "Enter", "after");
    }
    void keysByControlType() {
        QFETCH(QString, kind);
        QFETCH(int, key);
        QFETCH(QString, focusAfter);
        QWidget* control = nullptr;
        // The unique_ptr deletes the window, and with it every child, when the row ends.
        std::unique_ptr<QWidget> w(makeWindow(kind, &control));
        control->setFocus();
        QTRY_VERIFY(control->hasFocus());
        QTest::keyClick(control, Qt::Key(key));
        // If nothing has the focus this compares an empty name, which fails against every expected
        // value.
        QCOMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(), focusAfter);
    }

    // Bindings add to a window's own keys and never take them.
    void modifiedKeysAreLeftToTheWindow() {
        QWidget* control = nullptr;
        std::unique_ptr<QWidget> w(makeWindow(QStringLiteral("list"), &control));
        int ctrlEnter = 0;
        // Catcher counts Return presses as they reach the control. It returns false so each event
        // still goes on to the control.
        struct Catcher : QObject {
            int* count;
            bool eventFilter(QObject*, QEvent* e) override {
                if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Return)
                    ++*count;
                return false;
            }
        } catcher;
        catcher.count = &ctrlEnter;
        control->installEventFilter(&catcher);
        control->setFocus();
        QTRY_VERIFY(control->hasFocus());
        // Ctrl+Enter must arrive at the control exactly once and leave the focus where it is.
        // Plain Enter on a list, by contrast, moves the focus to "after".
        QTest::keyClick(control, Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(ctrlEnter, 1);
        QVERIFY(control->hasFocus());
    }

    void tabPairsJumpBothWays() {
        QWidget w;
        auto* layout = new QVBoxLayout(&w);
        QLineEdit* edits[4];
        for (int i = 0; i < 4; ++i) {
            edits[i] = new QLineEdit(&w);
            layout->addWidget(edits[i]);
        }
        KeyboardNavigation* nav = KeyboardNavigation::install(&w);
        // The pair links edits[0] and edits[3]. Tab from the first jumps to the fourth, and
        // Shift+Tab from the fourth comes back, skipping edits[1] and edits[2].
        nav->addTabPair(edits[0], edits[3]);
        w.show();
        w.activateWindow();
        edits[0]->setFocus();
        QTRY_VERIFY(edits[0]->hasFocus());
        QTest::keyClick(edits[0], Qt::Key_Tab);
        QVERIFY(edits[3]->hasFocus());
        // Qt delivers Shift+Tab as Key_Backtab with the Shift modifier, so that is the pair sent
        // here.
        QTest::keyClick(edits[3], Qt::Key_Backtab, Qt::ShiftModifier);
        QVERIFY(edits[0]->hasFocus());
        edits[1]->setFocus();
        QTest::keyClick(edits[1], Qt::Key_Tab); // not a pair: the usual order
        QVERIFY(edits[2]->hasFocus());
    }

    void statusTextsShowInTheFrameWhileFocused() {
        QMainWindow frame;
        auto* area = new QMdiArea(&frame);
        frame.setCentralWidget(area);
        auto* child = new QWidget;
        auto* layout = new QVBoxLayout(child);
        auto* edit = new QLineEdit(child);
        auto* button = new QPushButton(QStringLiteral("&Insert"), child);
        layout->addWidget(edit);
        layout->addWidget(button);
        kelvora::ui::setStatusText(button, QStringLiteral("Insert a Record"));
        kelvora::ui::installStatusTexts(child);
        // The child is put in an MDI sub window so the message has to appear in the frame's status
        // bar, not in a bar of its own.
        area->addSubWindow(child)->show();
        frame.show();
        frame.activateWindow();
        QCOMPARE(button->toolTip(), QStringLiteral("Insert a Record"));
        button->setFocus();
        // QTRY_COMPARE waits because the message appears only after the focus change has been
        // handled.
        QTRY_COMPARE(frame.statusBar()->currentMessage(), QStringLiteral("Insert a Record"));
    }
};

QTEST_MAIN(KeyboardNavigationTest)
#include "tst_keyboardnavigation.moc"
