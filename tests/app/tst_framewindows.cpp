// Windows inside the frame as a user meets them: closing the program with a
// changed form open, windows opened while another is maximised, the status
// bar following the focus, and the note when an entry has no room left.
#include "FakeDesktopSetting.h"
#include "MemorySettingsStore.h"
#include "RecordingHelp.h"
#include "RecordingShell.h"
#include "ScriptedPresenter.h"
#include "TempWorkDir.h"
#include "app/MainFrame.h"
#include "app/Startup.h"
#include "info/InfoWindows.h"
#include "reference/Reference.h"
#include "ui/form/FormWindow.h"
#include "ui/list/BrowseList.h"
#include "ui/list/ListWindow.h"
#include "ui/report/PrintPreview.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QTest>

using namespace kelvora;

namespace {

QMdiSubWindow* subOf(app::MainFrame& frame, const QString& objectName) {
    for (QMdiSubWindow* sub : frame.mdiArea()->subWindowList())
        if (sub->widget() && sub->widget()->objectName() == objectName)
            return sub;
    return nullptr;
}

QStringList openWindows(app::MainFrame& frame) {
    QStringList out;
    for (QMdiSubWindow* sub : frame.mdiArea()->subWindowList())
        if (sub->widget() && sub->widget()->isVisible())
            out << sub->widget()->objectName();
    out.sort();
    return out;
}

ui::ListWindow* doctorsList(app::MainFrame& frame) {
    QMdiSubWindow* sub = subOf(frame, QStringLiteral("BrowseDoctors"));
    return sub ? qobject_cast<ui::ListWindow*>(sub->widget()) : nullptr;
}

ui::FormWindow* doctorForm(app::MainFrame& frame) {
    QMdiSubWindow* sub = subOf(frame, QStringLiteral("UpdateDoctors"));
    return sub ? qobject_cast<ui::FormWindow*>(sub->widget()) : nullptr;
}

// Types "é" as a keyboard would (key clicks take only ASCII).
void typeEAcute(QWidget* w) {
    QTest::sendKeyEvent(QTest::Press, w, Qt::Key_Eacute, QStringLiteral("\u00e9"), Qt::NoModifier);
    QTest::sendKeyEvent(QTest::Release, w, Qt::Key_Eacute, QStringLiteral("\u00e9"),
                        Qt::NoModifier);
}

QString note(app::MainFrame& frame) {
    auto* label = frame.statusBar()->findChild<QLabel*>(QStringLiteral("statusNoteLabel"));
    return label ? label->text() : QString();
}

} // namespace

class FrameWindowsTest : public QObject {
    Q_OBJECT

    std::shared_ptr<test::ScriptedPresenter> m_presenter;

    // Runs the program; `inside` drives the frame, which is closed after it
    // (any form still open is let go without its changes).
    void run(const std::function<void(app::MainFrame&)>& inside) {
        test::TempWorkDir dir;
        app::StartupParts parts;
        m_presenter = std::make_shared<test::ScriptedPresenter>();
        parts.presenter = m_presenter;
        parts.desktop = std::make_unique<test::FakeDesktopSetting>(false);
        parts.settings = std::make_unique<test::MemorySettingsStore>();
        parts.shell = std::make_unique<test::RecordingShell>();
        parts.help = std::make_unique<test::RecordingHelp>();
        bool ran = false;
        parts.frameShown = [&](app::MainFrame& frame) {
            ran = true;
            frame.resize(1000, 700);
            inside(frame);
            for (int i = 0; i < 4; ++i)
                m_presenter->answerNext(ui::Answer::Yes);
            frame.close();
        };
        QCOMPARE(app::runKelvora(std::move(parts)), 0);
        QVERIFY(ran);
    }

    // A doctors list with a form open on it, inserting.
    static ui::FormWindow* openDoctorForm(app::MainFrame& frame) {
        reference::startBrowseDoctors();
        ui::ListWindow* list = doctorsList(frame);
        if (!list)
            return nullptr;
        list->insertRecord();
        return doctorForm(frame);
    }

private slots:
    // No at "Are you sure you want to cancel?" keeps every window as it
    // was, a list without a form included, and the question comes once.
    void exitWithAChangedFormAsksOnceAndNoKeepsEveryWindow() {
        run([&](app::MainFrame& frame) {
            reference::startBrowsePlanName();
            ui::FormWindow* form = openDoctorForm(frame);
            QVERIFY(form);
            form->findChild<QLineEdit*>(QStringLiteral("doctorsNameEdit"))
                ->setText(QStringLiteral("Dr Unsaved"));
            const QStringList before = openWindows(frame);
            QCOMPARE(before.size(), 3);

            m_presenter->answerNext(ui::Answer::No);
            frame.action(QStringLiteral("&File"), QStringLiteral("E&xit"))->trigger();
            QApplication::processEvents();
            QVERIFY(frame.isVisible());
            QCOMPARE(m_presenter->numbers(), QList<int>{10});
            QCOMPARE(openWindows(frame), before);
            QCOMPARE(form->findChild<QLineEdit*>(QStringLiteral("doctorsNameEdit"))->text(),
                     QStringLiteral("Dr Unsaved"));
            m_presenter->clear();
        });
        QCOMPARE(m_presenter->numbers(),
                 QList<int>{10}); // once more, for the close that ends the run
    }

    // Fixed-size windows and forms open at their own size with their title
    // bar, centred, even when the window in front is maximised.
    void windowsOpenAtTheirOwnSizeBesideAMaximisedOne_data() {
        QTest::addColumn<QString>("window");
        QTest::newRow("about") << QStringLiteral("aboutWindow");
        QTest::newRow("links") << QStringLiteral("linksWindow");
        QTest::newRow("donation") << QStringLiteral("donationWindow");
        QTest::newRow("doctor form") << QStringLiteral("UpdateDoctors");
    }
    void windowsOpenAtTheirOwnSizeBesideAMaximisedOne() {
        QFETCH(QString, window);
        run([&](app::MainFrame& frame) {
            reference::startBrowseDoctors();
            QMdiSubWindow* list = subOf(frame, QStringLiteral("BrowseDoctors"));
            QVERIFY(list);
            list->showMaximized();
            QVERIFY(list->isMaximized());

            if (window == QStringLiteral("aboutWindow"))
                info::startAbout();
            else if (window == QStringLiteral("linksWindow"))
                info::startLinks();
            else if (window == QStringLiteral("donationWindow"))
                info::startDonation();
            else
                doctorsList(frame)->insertRecord();
            QApplication::processEvents();

            QMdiSubWindow* sub = subOf(frame, window);
            QVERIFY(sub);
            QVERIFY(!sub->isMaximized());
            QVERIFY(sub->windowFlags() & Qt::WindowTitleHint);
            QCOMPARE(frame.mdiArea()->activeSubWindow(), sub);
            const QRect area = frame.mdiArea()->viewport()->rect();
            QVERIFY2(sub->width() < area.width() && sub->height() < area.height(),
                     qPrintable(QStringLiteral("%1x%2").arg(sub->width()).arg(sub->height())));
            QCOMPARE(sub->widget()->size(), sub->widget()->minimumSize());
            QVERIFY(qAbs(sub->geometry().center().x() - area.center().x()) <= 2);
            QVERIFY(qAbs(sub->geometry().center().y() - area.center().y()) <= 2);
        });
    }

    // A readings log opens its preview maximised; windows opened after it
    // still open at their own size, not filling the frame.
    void windowsOpenAtTheirOwnSizeAfterAMaximisedPreview_data() {
        QTest::addColumn<QString>("window");
        QTest::newRow("doctors list") << QStringLiteral("BrowseDoctors");
        QTest::newRow("plans list") << QStringLiteral("BrowsePlanName");
        QTest::newRow("about") << QStringLiteral("aboutWindow");
    }
    void windowsOpenAtTheirOwnSizeAfterAMaximisedPreview() {
        QFETCH(QString, window);
        run([&](app::MainFrame& frame) {
            ui::report::PrintPreview::open({}, true);
            QApplication::processEvents();
            QMdiSubWindow* preview = subOf(frame, QStringLiteral("printPreview"));
            QVERIFY(preview);
            QTRY_VERIFY(preview->isMaximized());

            if (window == QStringLiteral("BrowseDoctors"))
                reference::startBrowseDoctors();
            else if (window == QStringLiteral("BrowsePlanName"))
                reference::startBrowsePlanName();
            else
                info::startAbout();
            QApplication::processEvents();
            QMdiSubWindow* sub = subOf(frame, window);
            QVERIFY(sub);
            QTRY_COMPARE(frame.mdiArea()->activeSubWindow(), sub);
            QVERIFY(!sub->isMaximized());
            const QRect area = frame.mdiArea()->viewport()->rect();
            QVERIFY2(sub->width() < area.width() && sub->height() < area.height(),
                     qPrintable(QStringLiteral("%1x%2 in %3x%4")
                                    .arg(sub->width())
                                    .arg(sub->height())
                                    .arg(area.width())
                                    .arg(area.height())));
            QCOMPARE(sub->widget()->size(), sub->widget()->minimumSize());
        });
    }

    // A form opens centred over the list that called it.
    void aFormOpensCentredOnItsCaller() {
        run([&](app::MainFrame& frame) {
            reference::startBrowseDoctors();
            QMdiSubWindow* list = subOf(frame, QStringLiteral("BrowseDoctors"));
            list->move(300, 200);
            doctorsList(frame)->insertRecord();
            QMdiSubWindow* form = subOf(frame, QStringLiteral("UpdateDoctors"));
            QVERIFY(form);
            QVERIFY(qAbs(form->geometry().center().x() - list->geometry().center().x()) <= 2);
            QVERIFY(qAbs(form->geometry().center().y() - list->geometry().center().y()) <= 2);
        });
    }

    // The status bar shows the focused control's text, and nothing when
    // that control has none.
    void statusTextFollowsTheFocus() {
        run([&](app::MainFrame& frame) {
            reference::startBrowseDoctors();
            ui::ListWindow* list = doctorsList(frame);
            list->list()->view()->setFocus();
            QTRY_COMPARE(frame.statusBar()->currentMessage(),
                         QStringLiteral("Browsing the Doctors file"));
            list->button("insertButton")->setFocus();
            QTRY_COMPARE(frame.statusBar()->currentMessage(), QStringLiteral("Insert a Record"));

            info::startDonation();
            QTRY_VERIFY(frame.statusBar()->currentMessage() != QStringLiteral("Insert a Record"));
            QWidget* focused = QApplication::focusWidget();
            QVERIFY(focused);
            QCOMPARE(frame.statusBar()->currentMessage(), focused->statusTip());
            subOf(frame, QStringLiteral("donationWindow"))->close();

            list->list()->view()->setFocus();
            QTRY_COMPARE(frame.statusBar()->currentMessage(),
                         QStringLiteral("Browsing the Doctors file"));
            list->insertRecord();
            QLineEdit* name =
                doctorForm(frame)->findChild<QLineEdit*>(QStringLiteral("doctorsNameEdit"));
            QTRY_VERIFY(name->hasFocus());
            QCOMPARE(frame.statusBar()->currentMessage(), QString());
        });
    }

    // Accented letters take two bytes: the name entry fills before its 50
    // characters, and the refused key is explained in the status bar.
    void aFullEntrySaysWhyItRefusesAKey() {
        run([&](app::MainFrame& frame) {
            ui::FormWindow* form = openDoctorForm(frame);
            QVERIFY(form);
            QLineEdit* name = form->findChild<QLineEdit*>(QStringLiteral("doctorsNameEdit"));
            QTRY_VERIFY(name->hasFocus());
            for (int i = 0; i < 50 && note(frame).isEmpty(); ++i)
                typeEAcute(name);
            QVERIFY(name->text().size() < name->maxLength());
            const qsizetype full = name->text().size();
            QCOMPARE(note(frame),
                     QStringLiteral("No room for that character: this entry is full."));
            typeEAcute(name);
            QCOMPARE(name->text().size(), full);
        });
    }
};

QTEST_MAIN(FrameWindowsTest)
#include "tst_framewindows.moc"
