// What the links, about and donation windows share: caption and a fixed
// size (also inside the frame), their procedure name while open, closing,
// help topics, pointers, arrow keys between buttons, and texts that fit; the
// about window's data folder.
#include "InfoTestState.h"
#include "info/AboutWindow.h"
#include "info/DonationWindow.h"
#include "info/InfoWindows.h"
#include "info/LinksWindow.h"
#include "ui/DialogUnits.h"
#include "ui/Procedure.h"
#include "ui/WindowContext.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>

#include <functional>

using namespace kelvora;
using Factory = std::function<info::InfoWindow*(ui::WindowContext&)>;
using Starter = void (*)();

// Registering both callable types lets QTest::addColumn and QFETCH carry them as data columns;
// every kind-driven slot below fetches a Starter or a Factory this way.
Q_DECLARE_METATYPE(Factory)
Q_DECLARE_METATYPE(Starter)

namespace {

// One row of the table that drives the per-kind slots. tag names the data row. start opens a
// window the way the program does, with no context from the caller. make builds one directly on a
// context the caller owns and deletes. The other fields are what the window must show or contain.
struct Kind {
    const char* tag;
    Starter start;
    Factory make;
    QString objectName;
    QString caption;
    QString procedure;
    QString closeButton;
    // Width and height in dialog units, not pixels; slots turn them into pixels with
    // ui::dialogUnitsToPixels before comparing, so the expected size follows the font in use.
    QSize units;
};

// Built afresh on each call, so every caller gets its own copy. There are exactly three entries:
// links, about and donation. The donation window's close button is its cancel button, which is why
// closeButton is a separate field and not derived from objectName.
QList<Kind> kinds() {
    return {
        {"links", &info::startLinks,
         [](ui::WindowContext& c) -> info::InfoWindow* { return new info::LinksWindow(c); },
         QStringLiteral("linksWindow"), QStringLiteral("Useful Links..."), QStringLiteral("links"),
         QStringLiteral("linksCloseButton"), QSize(395, 224)},
        {"about", &info::startAbout,
         [](ui::WindowContext& c) -> info::InfoWindow* { return new info::AboutWindow(c); },
         QStringLiteral("aboutWindow"), QStringLiteral("About Kelvora..."), QStringLiteral("about"),
         QStringLiteral("aboutCloseButton"), QSize(227, 118)},
        {"donation", &info::startDonation,
         [](ui::WindowContext& c) -> info::InfoWindow* { return new info::DonationWindow(c); },
         QStringLiteral("donationWindow"), QStringLiteral("Donation Window"),
         QStringLiteral("donation"), QStringLiteral("donationCancelButton"), QSize(267, 121)},
    };
}

// Declares seven columns and streams each Kind into them in the same order. A slot's QFETCH must
// name a column with the same type, so adding or reordering a field means changing both the
// addColumn list and the stream below it.
void kindColumns() {
    QTest::addColumn<Starter>("start");
    QTest::addColumn<Factory>("make");
    QTest::addColumn<QString>("objectName");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("procedure");
    QTest::addColumn<QString>("closeButton");
    QTest::addColumn<QSize>("units");
    for (const Kind& k : kinds())
        QTest::newRow(k.tag) << k.start << k.make << k.objectName << k.caption << k.procedure
                             << k.closeButton << k.units;
}

// Searches kinds() linearly by object name. For an unknown name it returns an empty std::function,
// and calling that throws std::bad_function_call, so every data row that goes through this must
// use one of the three object names.
Factory factoryFor(const QString& objectName) {
    for (const Kind& k : kinds())
        if (k.objectName == objectName)
            return k.make;
    return {};
}

// The room a push button needs around its text in the current style.
int buttonTextRoom(const QPushButton* b) {
    // Every ampersand is removed before measuring because it marks a mnemonic and is not drawn.
    // The fixed 8 pixels is the margin demanded beyond the text, so a button whose text "&Close"
    // measures 30 pixels must be at least 38 wide.
    return b->fontMetrics().horizontalAdvance(QString(b->text()).remove(QLatin1Char('&'))) + 8;
}

} // namespace

// Each slot builds its own test::InfoTestState, and the windows it opens end with it or with the
// slot's own unique_ptr, so no window or recorded call carries over into the next slot.
class InfoWindowsTest : public QObject {
    Q_OBJECT
private slots:
    void opensFixedWithItsCaption_data() { kindColumns(); }
    // Opens through start(), as the program does, and then finds the window by object name;
    // exactly one must exist.
    void opensFixedWithItsCaption() {
        QFETCH(Starter, start);
        QFETCH(QString, objectName);
        QFETCH(QString, caption);
        QFETCH(QSize, units);
        test::InfoTestState s;
        start();
        const auto windows = s.openWindows(objectName);
        QCOMPARE(windows.size(), 1);
        info::InfoWindow* w = windows.first();
        QVERIFY(w->isVisible());
        QCOMPARE(w->windowTitle(), caption);
        // Minimum, maximum and current size must all equal the converted size. A window whose
        // current size matched but whose minimum or maximum differed could still be resized, so
        // all three are checked.
        const QSize expected = ui::dialogUnitsToPixels(units.width(), units.height());
        QCOMPARE(w->minimumSize(), expected);
        QCOMPARE(w->maximumSize(), expected);
        QCOMPARE(w->size(), expected);
    }

    // The frame's MDI area wraps each window in a sub-window of its own,
    // which must not stretch or maximise around the fixed window either.
    void staysFixedInsideTheFrame_data() { kindColumns(); }
    // The sub-window is the part the user drags, so it is resized and maximised directly, and its
    // size must not move from what it opened at.
    void staysFixedInsideTheFrame() {
        QFETCH(Starter, start);
        test::InfoTestState s;
        QMdiArea area;
        // The area is far larger than any of the three windows, so a sub-window that lacked a size
        // limit would visibly grow when resized or maximised.
        area.resize(1400, 1000);
        area.show();
        ui::WindowHost::setMdiArea(&area);
        start();
        // Cleared right after start(), before `area` goes out of scope at the end of the slot, so
        // nothing opened later is handed to a destroyed area.
        ui::WindowHost::setMdiArea(nullptr);
        QCOMPARE(area.subWindowList().size(), 1);
        QMdiSubWindow* frame = area.subWindowList().first();
        QVERIFY(frame->isVisible());
        const QSize opened = frame->size();
        // The title bar must offer no maximise button; showMaximized below then checks that
        // maximising through code does not stretch the sub-window either.
        QVERIFY(!(frame->windowFlags() & Qt::WindowMaximizeButtonHint));
        frame->resize(opened + QSize(300, 200));
        QCOMPARE(frame->size(), opened);
        frame->showMaximized();
        QCOMPARE(frame->size(), opened);
    }

    void namesItsProcedureWhileOpen_data() { kindColumns(); }
    // Built with make so that the test decides when the window dies: construction must set the
    // context's procedure name, and reset() must destroy it and leave the name empty.
    void namesItsProcedureWhileOpen() {
        QFETCH(Factory, make);
        QFETCH(QString, procedure);
        test::InfoTestState s;
        ui::WindowContext context(s.state.errors());
        std::unique_ptr<info::InfoWindow> w(make(context));
        QCOMPARE(context.errorStatus().procedure, procedure);
        w.reset();
        QVERIFY(context.errorStatus().procedure.isEmpty());
    }

    // Several may be open at once; closing one leaves the others.
    void closeButtonClosesOnlyItsWindow_data() { kindColumns(); }
    // Two windows of the same kind are opened. The QPointers turn null when their object is
    // deleted, so QTRY_VERIFY waits for a deletion that may happen only after the event loop runs.
    void closeButtonClosesOnlyItsWindow() {
        QFETCH(Starter, start);
        QFETCH(QString, objectName);
        QFETCH(QString, closeButton);
        test::InfoTestState s;
        start();
        start();
        const auto windows = s.openWindows(objectName);
        QCOMPARE(windows.size(), 2);
        QPointer<info::InfoWindow> closing = windows[0];
        QPointer<info::InfoWindow> staying = windows[1];
        auto* button = closing->findChild<QPushButton*>(closeButton);
        QVERIFY(button && button->isVisible());
        QTest::mouseClick(button, Qt::LeftButton);
        QTRY_VERIFY(closing.isNull());
        QVERIFY(staying && staying->isVisible());
        // The empty shell and presenter records show that Close opened no address and showed no
        // message.
        QVERIFY(s.shell->opened.isEmpty());
        QVERIFY(s.presenter->shown.isEmpty());
    }

    // The donation window's own topic and its Help button's differ; the
    // about window, with no Help button, opens the series' page (its version).
    void helpTopics_data() {
        // Names the window; factoryFor turns it into a factory, so it must be one of the three
        // object names.
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("helpButton"); // empty: press F1
        // When false, the state's help is set to nullptr. The row then checks only that pressing
        // Help leaves the window open; help->shown is not compared.
        QTest::addColumn<bool>("helpFile");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("links F1") << "linksWindow"
                                  << "" << true << QStringList{QStringLiteral("links")};
        QTest::newRow("donation F1") << "donationWindow"
                                     << "" << true << QStringList{QStringLiteral("donations")};
        QTest::newRow("donation Help")
            << "donationWindow"
            << "donationHelpButton" << true << QStringList{QStringLiteral("donation")};
        QTest::newRow("donation Help, no help file")
            << "donationWindow"
            << "donationHelpButton" << false << QStringList{};
        QTest::newRow("about F1") << "aboutWindow"
                                  << "" << true << QStringList{QStringLiteral("Tamberly Series")};
    }
    void helpTopics() {
        QFETCH(QString, window);
        QFETCH(QString, helpButton);
        QFETCH(bool, helpFile);
        QFETCH(QStringList, shown);
        test::InfoTestState s;
        // The pointer is taken before any setHelp(nullptr), and it is read only in rows where
        // helpFile is true.
        test::RecordingHelp* help = s.help;
        if (!helpFile)
            s.state.setHelp(nullptr);
        ui::WindowContext context(s.state.errors());
        std::unique_ptr<info::InfoWindow> w(factoryFor(window)(context));
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        if (helpButton.isEmpty()) {
            // With no name, findChild returns the first push button it meets. F1 is sent to it
            // after giving it focus, so the key reaches the window through a focused child.
            auto* focused = w->findChild<QPushButton*>();
            focused->setFocus();
            QTest::keyClick(focused, Qt::Key_F1);
        } else {
            QTest::mouseClick(w->findChild<QPushButton*>(helpButton), Qt::LeftButton);
        }
        if (helpFile)
            QCOMPARE(help->shown, shown);
        // Asking for help must leave the window open in every row.
        QVERIFY(w->isVisible());
    }

    // Lists, for each window, the buttons that must show a pointing hand; the about window has
    // none.
    void pointingHandOnlyOverLinks_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QStringList>("hands");
        QTest::newRow("links") << "linksWindow"
                               << QStringList{QStringLiteral("linksMedicareButton"),
                                              QStringLiteral("linksMedlinePlusButton"),
                                              QStringLiteral("linksConsumerButton"),
                                              QStringLiteral("linksPediatricsButton"),
                                              QStringLiteral("linksSeniorsButton"),
                                              QStringLiteral("linksAdultsButton"),
                                              QStringLiteral("linksUpdatedLinksButton")};
        QTest::newRow("donation") << "donationWindow"
                                  << QStringList{QStringLiteral("donationMakeDonationButton")};
        QTest::newRow("about") << "aboutWindow" << QStringList{};
    }
    // Each listed button must show a pointing hand. Each other button must have no cursor set on
    // it, which WA_SetCursor reports, and must show the arrow.
    void pointingHandOnlyOverLinks() {
        QFETCH(QString, window);
        QFETCH(QStringList, hands);
        test::InfoTestState s;
        ui::WindowContext context(s.state.errors());
        std::unique_ptr<info::InfoWindow> w(factoryFor(window)(context));
        for (const QString& name : hands) {
            auto* b = w->findChild<QPushButton*>(name);
            QVERIFY2(b, qPrintable(name));
            QCOMPARE(b->cursor().shape(), Qt::PointingHandCursor);
        }
        const auto buttons = w->findChildren<QPushButton*>();
        // There must be at least one button that is not in the list, so the second loop always
        // checks something, including in the about row where `hands` is empty.
        QVERIFY(buttons.size() > hands.size());
        for (const QPushButton* b : buttons) {
            if (hands.contains(b->objectName()))
                continue;
            QVERIFY2(!b->testAttribute(Qt::WA_SetCursor), qPrintable(b->objectName()));
            QCOMPARE(b->cursor().shape(), Qt::ArrowCursor);
        }
    }

    // Each row gives the button that holds focus, the arrow key to press, and the button that must
    // hold focus afterwards.
    void arrowKeysMoveBetweenButtons_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("to");
        QTest::newRow("links down")
            << "linksWindow"
            << "linksMedicareButton" << int(Qt::Key_Down) << "linksMedlinePlusButton";
        QTest::newRow("links right")
            << "linksWindow"
            << "linksMedlinePlusButton" << int(Qt::Key_Right) << "linksConsumerButton";
        QTest::newRow("links up") << "linksWindow"
                                  << "linksConsumerButton" << int(Qt::Key_Up)
                                  << "linksMedlinePlusButton";
        QTest::newRow("links last site to Copy URLs")
            << "linksWindow"
            << "linksAdultsButton" << int(Qt::Key_Down) << "linksCopyUrlsButton";
        QTest::newRow("links left from Close")
            << "linksWindow"
            << "linksCloseButton" << int(Qt::Key_Left) << "linksUpdatedLinksButton";
        QTest::newRow("donation right")
            << "donationWindow"
            << "donationHelpButton" << int(Qt::Key_Right) << "donationMakeDonationButton";
        QTest::newRow("donation up")
            << "donationWindow"
            << "donationCancelButton" << int(Qt::Key_Up) << "donationMakeDonationButton";
    }
    // Waits for the window to become active, because QApplication::focusWidget reports focus only
    // for the active window. QTRY_COMPARE then waits for setFocus to take effect before the key is
    // sent.
    void arrowKeysMoveBetweenButtons() {
        QFETCH(QString, window);
        QFETCH(QString, from);
        QFETCH(int, key);
        QFETCH(QString, to);
        test::InfoTestState s;
        ui::WindowContext context(s.state.errors());
        std::unique_ptr<info::InfoWindow> w(factoryFor(window)(context));
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        auto* start = w->findChild<QPushButton*>(from);
        start->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), start);
        // The key is stored as an int in the data column, so it is cast back to Qt::Key here.
        QTest::keyClick(start, Qt::Key(key));
        QVERIFY(QApplication::focusWidget());
        QCOMPARE(QApplication::focusWidget()->objectName(), to);
        QVERIFY(s.shell->opened.isEmpty()); // moving is not pressing
    }

    // Fonts differ between desktops; a text cut off or a control outside the
    // window would go unseen in code review.
    void nothingIsClipped_data() { kindColumns(); }
    // Checks every label and every visible button against the window's rectangle and against its
    // own text. A wrapped label must need no more height than it has at its width. A one-line
    // label that is not empty must be at least as wide as its text's advance. A button must be
    // wide enough for buttonTextRoom.
    void nothingIsClipped() {
        QFETCH(Factory, make);
        test::InfoTestState s;
        ui::WindowContext context(s.state.errors());
        std::unique_ptr<info::InfoWindow> w(make(context));
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        const QRect inside = w->rect();
        for (const QLabel* label : w->findChildren<QLabel*>()) {
            const QString name = label->objectName();
            QVERIFY2(inside.contains(label->geometry()), qPrintable(name));
            if (label->wordWrap())
                QVERIFY2(label->heightForWidth(label->width()) <= label->height(),
                         qPrintable(name));
            else if (!label->text().isEmpty())
                QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <= label->width(),
                         qPrintable(name));
        }
        for (const QPushButton* b : w->findChildren<QPushButton*>()) {
            // Hidden buttons take no room on screen, so their size is not checked.
            if (b->isHidden())
                continue;
            const QString name = b->objectName();
            QVERIFY2(inside.contains(b->geometry()), qPrintable(name));
            QVERIFY2(buttonTextRoom(b) <= b->width(), qPrintable(name));
        }
    }

    // The version label and the Close button's text are compared as exact strings.
    void aboutShowsTheVersion() {
        test::InfoTestState s;
        ui::WindowContext context(s.state.errors());
        info::AboutWindow w(context);
        w.show();
        auto* version = w.findChild<QLabel*>(QStringLiteral("aboutVersionLabel"));
        QVERIFY(version && version->isVisible());
        QCOMPARE(version->text(), QStringLiteral("Kelvora Version 1.0.2"));
        QCOMPARE(w.findChild<QPushButton*>(QStringLiteral("aboutCloseButton"))->text(),
                 QStringLiteral("Close"));
    }

    // The data folder in use is shown, and its whole path goes on the
    // clipboard in place of what was there, however long the path and
    // whichever way the button is pressed.
    void aboutCopiesTheDataFolder_data() {
        // Data column holding a path relative to the test's folder; an empty value means the
        // test's folder itself.
        QTest::addColumn<QString>("folder"); // under the test's folder; empty: that one
        QTest::addColumn<bool>("byKey");     // Alt+P rather than a click
        // Two folder names with spaces and accented letters, followed by a folder name of 80 'x'
        // characters. This makes a path too long for the edit box to show whole, while the
        // clipboard must still get all of it.
        const QString deep = QStringLiteral("Dossiers de la famille/Données de santé/") +
                             QString(80, QLatin1Char('x'));
        QTest::newRow("the working folder, clicked") << QString() << false;
        QTest::newRow("a long path with blanks and accents, clicked") << deep << false;
        QTest::newRow("a long path with blanks and accents, Alt+P") << deep << true;
    }
    void aboutCopiesTheDataFolder() {
        QFETCH(QString, folder);
        QFETCH(bool, byKey);
        test::InfoTestState s;
        // An empty folder selects s.dir itself; otherwise the folder is made under it.
        const QString path = folder.isEmpty() ? s.dir.path() : s.dir.filePath(folder);
        QVERIFY(QDir().mkpath(path));
        // Makes the path the process's current directory, which the window is expected to show and
        // copy.
        QVERIFY(QDir::setCurrent(path));
        // canonicalPath resolves symbolic links, such as a temporary folder reached through a
        // link, and toNativeSeparators gives backslashes on Windows. The shown text and the copied
        // text must match this exact form.
        const QString expected = QDir::toNativeSeparators(QDir(path).canonicalPath());
        // The clipboard is filled first, so a press that copied nothing would leave different text
        // and fail the comparison.
        QGuiApplication::clipboard()->setText(QStringLiteral("something the user copied"));

        ui::WindowContext context(s.state.errors());
        info::AboutWindow w(context);
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        auto* shown = w.findChild<QLineEdit*>(QStringLiteral("aboutDataFolderEdit"));
        QVERIFY(shown && shown->isVisible());
        QCOMPARE(shown->text(), expected);
        QVERIFY(shown->isReadOnly());
        // KELVORA_GRAB_DIR keeps a picture of the window to look at.
        if (const QByteArray grabDir = qgetenv("KELVORA_GRAB_DIR"); !grabDir.isEmpty())
            w.grab().save(QString::fromLocal8Bit(grabDir) +
                          QStringLiteral("/about-%1.png")
                              .arg(QString::fromLatin1(QTest::currentDataTag())
                                       .replace(u' ', u'-')
                                       .remove(u',')));
        auto* copy = w.findChild<QPushButton*>(QStringLiteral("aboutCopyPathButton"));
        QVERIFY(copy && copy->isVisible());
        // Alt+P goes to whatever widget has focus, so the button is reached through its mnemonic
        // and not by clicking it directly.
        if (byKey)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_P, Qt::AltModifier);
        else
            QTest::mouseClick(copy, Qt::LeftButton);
        // A mnemonic shows the button pressed for a moment before it clicks.
        QTRY_COMPARE(QGuiApplication::clipboard()->text(), expected);
        // Copying must leave the window open and must show no message.
        QVERIFY(w.isVisible());
        QVERIFY(s.presenter->shown.isEmpty());
    }
};

QTEST_MAIN(InfoWindowsTest)
#include "tst_infowindows.moc"
