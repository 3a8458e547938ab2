// The useful links window: the clipboard list, one opening per press of a
// link button, and addresses taken from the settings only when they are web
// addresses.
#include "InfoTestState.h"
#include "info/LinksWindow.h"
#include "info/WebAddresses.h"
#include "ui/WindowContext.h"

#include <QPushButton>
#include <QTest>

using namespace kelvora;

// Each slot builds its own Open, so settings, the clipboard and recorded shell calls never carry
// over between slots.
class LinksTest : public QObject {
    Q_OBJECT

    struct Open {
        // Members are initialised in the order they are declared, and `context` is built from
        // s.state, so `s` must stay declared above it. window is declared last, so it is destroyed
        // first, before the context it was built on.
        test::InfoTestState s;
        ui::WindowContext context{s.state.errors()};
        std::unique_ptr<info::LinksWindow> window;

        // The window is built here and not in the constructor, so a slot can change the clipboard,
        // the settings or the shell before the window reads them.
        void show() {
            window = std::make_unique<info::LinksWindow>(context);
            window->show();
            QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        }
        // A missing button is reported by its object name. QVERIFY2 returns only from press, and
        // the calling slot then fails at its next comparison.
        void press(const QString& button) {
            auto* b = window->findChild<QPushButton*>(button);
            QVERIFY2(b, qPrintable(button));
            QTest::mouseClick(b, Qt::LeftButton);
        }
    };

private slots:
    // The expected text separates entries with CR LF and has no line break after the last one.
    // Pressing twice checks that the second copy replaces the clipboard with the same text and
    // does not add to it.
    void copyUrlsPutsTheSiteListOnTheClipboard() {
        Open o;
        o.s.state.clipboard()->setText(QStringLiteral("something the user copied"));
        o.show();
        const QString expected = QStringLiteral(
            "Federal Government Medicare Site:  https://www.medicare.gov/ \r\n"
            "National Institute of Health Consumer Site: https://www.nih.gov/health-information\r\n"
            "Medline Plus (from NIH) https://medlineplus.gov/\r\n"
            "NIH Seniors Health https://medlineplus.gov/olderadulthealth.html\r\n"
            "American Academy of Pediatrics https://www.aap.org/\r\n"
            "American College of Physicians: https://www.acponline.org/\r\n"
            "https://www.google.com/  searching on Google");
        for (int press = 1; press <= 2; ++press) {
            o.press(QStringLiteral("linksCopyUrlsButton"));
            QCOMPARE(o.s.state.clipboard()->text(), expected);
        }
        // Copying the list must not open any address.
        QVERIFY(o.s.shell->opened.isEmpty());
        QVERIFY(o.window->isVisible());
    }

    void eachLinkButtonOpensItsSiteOnce_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("address");
        QTest::newRow("Medicare") << "linksMedicareButton"
                                  << "https://www.medicare.gov/";
        QTest::newRow("Medline+") << "linksMedlinePlusButton"
                                  << "https://medlineplus.gov/";
        QTest::newRow("Consumer") << "linksConsumerButton"
                                  << "https://www.nih.gov/health-information";
        QTest::newRow("Pediatrics") << "linksPediatricsButton"
                                    << "https://www.aap.org/";
        QTest::newRow("Seniors") << "linksSeniorsButton"
                                 << "https://medlineplus.gov/olderadulthealth.html";
        QTest::newRow("Adults") << "linksAdultsButton"
                                << "https://www.acponline.org/";
        QTest::newRow("updated links") << "linksUpdatedLinksButton"
                                       << "https://www.kelvora.example/links/";
    }
    // Each press records exactly one opening. After two presses, the shell's record holds the same
    // address twice, in order.
    void eachLinkButtonOpensItsSiteOnce() {
        QFETCH(QString, button);
        QFETCH(QString, address);
        Open o;
        o.show();
        o.press(button);
        QCOMPARE(o.s.shell->opened, QStringList{address});
        o.press(button);
        QCOMPARE(o.s.shell->opened, (QStringList{address, address}));
        QVERIFY(o.window->isVisible());
    }

    // A stored value the shell would run or open as a local file is ignored.
    void storedAddressesReplaceTheDefaults_data() {
        // The name under which a value is stored in the "Links" section of the settings.
        QTest::addColumn<QString>("name");
        // When empty, no button is pressed, and the value is checked only in clipboardText.
        QTest::addColumn<QString>("button"); // empty: on the clipboard only
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("used");
        const QString medicare = QStringLiteral("https://www.medicare.gov/");
        // Each row gives the value stored in the settings and the address that must be used.
        QTest::newRow("web address") << "Medicare"
                                     << "linksMedicareButton"
                                     << "https://medicare.example/plans?x=1"
                                     << "https://medicare.example/plans?x=1";
        // Blanks around a stored address are trimmed. A blank value, a file address, a bare
        // program path, a script address and a scheme with no host all fall back to the default
        // address.
        QTest::newRow("blanks around it") << "Medicare"
                                          << "linksMedicareButton"
                                          << "  http://medicare.example/  "
                                          << "http://medicare.example/";
        QTest::newRow("blank") << "Medicare"
                               << "linksMedicareButton"
                               << "   " << medicare;
        QTest::newRow("local file") << "Medicare"
                                    << "linksMedicareButton"
                                    << "file:///etc/passwd" << medicare;
        QTest::newRow("program") << "Medicare"
                                 << "linksMedicareButton"
                                 << "/usr/bin/xterm" << medicare;
        QTest::newRow("script") << "Medicare"
                                << "linksMedicareButton"
                                << "javascript:alert(1)" << medicare;
        QTest::newRow("no host") << "Medicare"
                                 << "linksMedicareButton"
                                 << "https://" << medicare;
        QTest::newRow("updated links") << "UpdatedLinks"
                                       << "linksUpdatedLinksButton"
                                       << "https://kelvora.example/new-links"
                                       << "https://kelvora.example/new-links";
        QTest::newRow("search engine") << "SearchEngine"
                                       << ""
                                       << "https://duckduckgo.com/"
                                       << "https://duckduckgo.com/";
    }
    // The value is stored before show(), because the window is built in show() and reads the
    // settings when it is constructed.
    void storedAddressesReplaceTheDefaults() {
        QFETCH(QString, name);
        QFETCH(QString, button);
        QFETCH(QString, stored);
        QFETCH(QString, used);
        Open o;
        o.s.settings->setValue(QStringLiteral("Links"), name, stored);
        o.show();
        if (!button.isEmpty()) {
            o.press(button);
            QCOMPARE(o.s.shell->opened, QStringList{used});
        }
        const QString copied = o.window->clipboardText();
        // The clipboard list must contain the address that is used. The one exception is the
        // UpdatedLinks row, whose address must not appear in it.
        QCOMPARE(copied.contains(used), name != u"UpdatedLinks"); // our own page is not listed
    }

    // Nothing is reported when no browser opens; the window stays as it is.
    void unopenedAddressIsNotReported() {
        // With succeeds false, the shell reports that it could not open the address, but it still
        // records the attempt, so exactly one entry is expected.
        Open o;
        o.s.shell->succeeds = false;
        o.show();
        o.press(QStringLiteral("linksSeniorsButton"));
        QCOMPARE(o.s.shell->opened.size(), 1);
        QVERIFY(o.s.presenter->shown.isEmpty());
        QVERIFY(o.window->isVisible());
    }
};

QTEST_MAIN(LinksTest)
#include "tst_links.moc"
