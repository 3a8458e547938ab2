// The donation window: the payment page opens once per press, whole and
// only when it is a web address; Cancel opens nothing; the offline text names
// our own donation page.
#include "InfoTestState.h"
#include "info/DonationWindow.h"
#include "ui/WindowContext.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace kelvora;

namespace {
// The page opened when the stored payment page is empty or is not a web address.
const QString DefaultPayment = QStringLiteral(
    "https://pay.kelvora.example/cart/add?userid=kelvora&product=Donation%20(1%20US%20dollar%20per%"
    "20unit)&price=1");
// %1 is filled with the site page, stored or default; the double blank before the thanks is part
// of the expected text.
const QString OfflineText = QStringLiteral(
    "You must have a connection to the Internet in order to use the button below. If you do not "
    "have a connection, then go to %1.  Thank you for your help.");
} // namespace

class DonationTest : public QObject {
    Q_OBJECT
private slots:
    // Two presses open the page twice, once each. Cancel then hides the window without opening
    // more or showing any message.
    void eachPressOpensThePageOnceAndCancelCloses() {
        test::InfoTestState s;
        ui::WindowContext context(s.state.errors());
        info::DonationWindow w(context);
        w.show();
        auto* donate = w.findChild<QPushButton*>(QStringLiteral("donationMakeDonationButton"));
        QTest::mouseClick(donate, Qt::LeftButton);
        QCOMPARE(s.shell->opened, QStringList{DefaultPayment});
        QTest::mouseClick(donate, Qt::LeftButton);
        QCOMPARE(s.shell->opened, (QStringList{DefaultPayment, DefaultPayment}));
        QVERIFY(w.isVisible());

        QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("donationCancelButton")),
                          Qt::LeftButton);
        QVERIFY(!w.isVisible());
        QCOMPARE(s.shell->opened.size(), 2);
        // An empty shown list means nothing was reported through the presenter.
        QVERIFY(s.presenter->shown.isEmpty());
    }

    void storedAddresses_data() {
        QTest::addColumn<QString>("storedPayment");
        QTest::addColumn<QString>("storedSite");
        QTest::addColumn<QString>("opened");
        QTest::addColumn<QString>("shownSite");
        // The site shown when none, or one that is not a web address, is stored.
        const QString site = QStringLiteral("https://www.kelvora.example/donate/");
        // Empty stored values fall back to both defaults.
        QTest::newRow("defaults") << ""
                                  << "" << DefaultPayment << site;
        QTest::newRow("own service") << "https://pay.example/add?userid=42&product=gift&price=1"
                                     << "https://give.example/kelvora"
                                     << "https://pay.example/add?userid=42&product=gift&price=1"
                                     << "https://give.example/kelvora";
        // Longer than the 250 characters an address buffer once held.
        const QString longPage =
            QStringLiteral("https://pay.example/add?userid=42&price=1&product=") +
            QString(260, QLatin1Char('d'));
        // The long address must open whole, all 260 trailing characters included.
        QTest::newRow("long address") << longPage << "" << longPage << site;
        // A command line as payment page and markup around a file address as site are both
        // refused: the default page opens and the default site is shown.
        QTest::newRow("not a web address") << "cmd.exe /c del *"
                                           << "<b>file:///home</b>" << DefaultPayment << site;
    }
    void storedAddresses() {
        QFETCH(QString, storedPayment);
        QFETCH(QString, storedSite);
        QFETCH(QString, opened);
        QFETCH(QString, shownSite);
        test::InfoTestState s;
        // Both keys go in the Donation group before the window is built.
        s.settings->setValue(QStringLiteral("Donation"), QStringLiteral("PaymentPage"),
                             storedPayment);
        s.settings->setValue(QStringLiteral("Donation"), QStringLiteral("SitePage"), storedSite);
        ui::WindowContext context(s.state.errors());
        info::DonationWindow w(context);
        w.show();
        QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("donationMakeDonationButton")),
                          Qt::LeftButton);
        QCOMPARE(s.shell->opened, QStringList{opened});
        auto* offline = w.findChild<QLabel*>(QStringLiteral("donationOfflineLabel"));
        // The offline label names the site page, not the payment page.
        QCOMPARE(offline->text(), OfflineText.arg(shownSite));
    }
};

QTEST_MAIN(DonationTest)
#include "tst_donation.moc"
