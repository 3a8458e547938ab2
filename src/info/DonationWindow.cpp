/*
 * Builds the donation dialog as one vertical layout: two wrapped paragraphs, a stretch, then a row
 * holding Help, Make A Donation and Cancel. The payment page address is read once, in the
 * constructor's initialiser, through address::read. A click therefore opens the address as it
 * stood when the window opened. The fallback site named in the second paragraph is read at the
 * same time and written into that label's text. Every size comes from dialog units of the font
 * that InfoWindow's constructor has already set.
 */
#include "info/DonationWindow.h"

#include "info/WebAddresses.h"
#include "ui/DialogUnits.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kelvora::info {
namespace {

// Plain text with word wrap. The accessible name repeats the whole text, so a screen reader reads
// the paragraph itself.
QLabel* makeText(const QString& text, const QString& objectName, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(objectName);
    label->setAccessibleName(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse); // the address can be copied
    return label;
}

} // namespace

DonationWindow::DonationWindow(ui::WindowContext& context, QWidget* parent)
    : InfoWindow(context,
                 {QStringLiteral("donationWindow"), QStringLiteral("donation"),
                  QStringLiteral("Donation Window"), 267, 121, QStringLiteral("donations")},
                 parent)
    , m_paymentPage(address::read(address::DonationPayment)) {
    // Taken after InfoWindow set the dialog font, so every conversion below matches the fixed
    // window size that was worked out from the same font.
    const QFont f = font();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(ui::dialogUnitsAcross(7, f), ui::dialogUnitsDown(7, f),
                               ui::dialogUnitsAcross(7, f), ui::dialogUnitsDown(7, f));
    layout->setSpacing(ui::dialogUnitsDown(6, f));

    layout->addWidget(makeText(
        QStringLiteral("Donations are accepted in order to continue producing programs such as "
                       "this one.  You may donate a dollar or more (each unit is 1 US dollar).  "
                       "The price of this software does not cover development costs, but only "
                       "the fees we must pay to deliver it."),
        QStringLiteral("donationReasonLabel"), this));
    layout->addWidget(makeText(
        QStringLiteral("You must have a connection to the Internet in order to use the button "
                       "below. If you do not have a connection, then go to ") +
            address::read(address::DonationSite) + QStringLiteral(".  Thank you for your help."),
        QStringLiteral("donationOfflineLabel"), this));
    // The stretch takes whatever height the two paragraphs leave, which keeps the button row at
    // the bottom of the fixed-size window.
    layout->addStretch(1);

    QPushButton* help = makeButton(QStringLiteral("Help"), QStringLiteral("donationHelpButton"),
                                   QStringLiteral("See Help Window"));
    // Opens the "donation" topic directly, while F1 opens the window's stored topic, "donations".
    connect(help, &QPushButton::clicked, this, [] { showHelp(QStringLiteral("donation")); });
    QPushButton* donate =
        makeButton(QStringLiteral("Make A Donation"), QStringLiteral("donationMakeDonationButton"),
                   QStringLiteral("Open the donation page in your web browser"));
    donate->setFixedSize(ui::dialogUnitsToPixels(77, 14, f));
    donate->setCursor(Qt::PointingHandCursor);
    // The whole address goes to the shell, however long it is: a cut one
    // would open the wrong page.
    connect(donate, &QPushButton::clicked, this, [this] { openAddress(m_paymentPage); });
    QPushButton* cancel =
        makeButton(QStringLiteral("&Cancel"), QStringLiteral("donationCancelButton"),
                   QStringLiteral("Close this window"));
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);
    // Help and Cancel share one 45-unit width. The donate button keeps the 77-unit width set
    // above.
    for (QPushButton* b : {help, cancel})
        b->setFixedSize(ui::dialogUnitsToPixels(45, 14, f));

    // The stretches on both sides of the donate button keep it centred between Help and Cancel.
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(help);
    bottom->addStretch(1);
    bottom->addWidget(donate);
    bottom->addStretch(1);
    bottom->addWidget(cancel);
    layout->addLayout(bottom);

    addHiddenOkButton(QStringLiteral("donationOkButton"));
    finishOpening();
}

} // namespace kelvora::info
