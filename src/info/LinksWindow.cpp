/*
 * Builds the links dialog: three instruction paragraphs, a grid of six site rows, and a bottom row
 * holding Copy URLs, the updated-links button and Close. Each site row has a label, a description
 * and a link button. All addresses are read once into m_addresses when the window opens, indexed
 * by Slot. The tooltips, click handlers and clipboard text therefore all use the same values. Each
 * button captures its address by value, so settings changed later do not reach an open window.
 */
#include "info/LinksWindow.h"

#include "info/WebAddresses.h"
#include "platform/Clipboard.h"
#include "ui/AppState.h"
#include "ui/DialogUnits.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <array>

namespace kelvora::info {
namespace {

// Slot values double as indexes into Keys and m_addresses, so the enum order must match Keys entry
// for entry. For example, Search is 7, and the eighth key is the search engine.
enum Slot { Medicare, MedlinePlus, NihConsumer, Pediatrics, Seniors, Adults, UpdatedLinks, Search };

const std::array<const platform::SettingKey*, 8> Keys = {
    &address::Medicare, &address::MedlinePlus, &address::NihConsumer,  &address::Pediatrics,
    &address::Seniors,  &address::Adults,      &address::UpdatedLinks, &address::SearchEngine};

// One grid row. The QStringView members view the string literals in Sites, which last for the
// whole program.
struct SiteRow {
    QStringView label;
    QStringView description;
    QStringView button;
    QStringView name; // object names are built on it
    Slot slot;
};

// This order sets the on-screen order. Each row's slot picks its address, so rows can move without
// touching Keys.
const std::array<SiteRow, 6> Sites = {{
    {u"Federal Goverment Medicare Site:", u"Useful tips, prescription plan info, etc.", u"Medicare",
     u"medicare", Medicare},
    {u"Medline Plus:", u"Fed site on illness, drugs, and more! Excellent!", u"Medline+",
     u"medlinePlus", MedlinePlus},
    {u"National Institute of Health Consumer Site:", u"NIH site leads to many other sites. ",
     u"Consumer", u"consumer", NihConsumer},
    {u"American Academy of Pediatrics:", u"Excellent site on childrens health issues.",
     u"Pediatrics", u"pediatrics", Pediatrics},
    {u"NIH Seniors Health Site:", u"Great site about issues for seniors.", u"Seniors", u"seniors",
     Seniors},
    {u"American College of Physicians:", u"Adult Health Site for the rest of us.", u"Adults",
     u"adults", Adults},
}};

// Uppercases only the first character, e.g. "medlinePlus" becomes "MedlinePlus", which gives
// object names such as linksMedlinePlusButton.
QString capitalised(QStringView name) {
    return name.left(1).toString().toUpper() + name.mid(1);
}

QLabel* makeLabel(const QString& text, const QString& objectName, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(objectName);
    // Trimmed because the second intro paragraph ends in spaces.
    label->setAccessibleName(text.trimmed());
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

LinksWindow::LinksWindow(ui::WindowContext& context, QWidget* parent)
    : InfoWindow(context,
                 {QStringLiteral("linksWindow"), QStringLiteral("links"),
                  QStringLiteral("Useful Links..."), 395, 224, QStringLiteral("links")},
                 parent) {
    // Read in Keys order, so that m_addresses[slot] finds the address for each slot.
    for (const platform::SettingKey* key : Keys)
        m_addresses.append(address::read(*key));

    const QFont f = font();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(ui::dialogUnitsAcross(7, f), ui::dialogUnitsDown(6, f),
                               ui::dialogUnitsAcross(7, f), ui::dialogUnitsDown(6, f));
    layout->setSpacing(ui::dialogUnitsDown(3, f));

    const std::array<QString, 3> intro = {
        QStringLiteral("The following links are very useful medical related web sites.  Brenmoor "
                       "is not responsible for the content shown on any of the sites."),
        QStringLiteral("Instructions: If you have an Internet connection, then simply click on "
                       "the Link button for any of the sites you wish to visit.  "),
        QStringLiteral("If you do not have an Internet connection, then click on the Copy URLs  "
                       "button. This will put the all the URLs in the Windows clipboard, so you "
                       "can print it or mail it etc.")};
    for (std::size_t i = 0; i < intro.size(); ++i) {
        // Object names count from 1, giving linksIntro1Label to linksIntro3Label.
        QLabel* line = makeLabel(intro[i], QStringLiteral("linksIntro%1Label").arg(i + 1), this);
        line->setWordWrap(true);
        layout->addWidget(line);
    }
    layout->addSpacing(ui::dialogUnitsDown(4, f));

    auto* rows = new QGridLayout;
    rows->setHorizontalSpacing(ui::dialogUnitsAcross(4, f));
    rows->setVerticalSpacing(0);
    const QSize linkButton = ui::dialogUnitsToPixels(47, 14, f);
    for (int r = 0; r < int(Sites.size()); ++r) {
        const SiteRow& site = Sites[std::size_t(r)];
        const QString stem = QStringLiteral("links") + capitalised(site.name);
        // Vertical spacing is zero, so this 20-unit minimum is what separates the 14-unit-tall
        // link buttons.
        rows->setRowMinimumHeight(r, ui::dialogUnitsDown(20, f));
        rows->addWidget(makeLabel(site.label.toString(), stem + QStringLiteral("Label"), this), r,
                        0);
        rows->addWidget(
            makeLabel(site.description.toString(), stem + QStringLiteral("DescriptionLabel"), this),
            r, 1);
        // Copied out, so the tooltip and the click handler hold the address itself rather than an
        // index into m_addresses.
        const QString address = m_addresses[site.slot];
        QPushButton* button =
            makeButton(site.button.toString(), stem + QStringLiteral("Button"), address);
        button->setFixedSize(linkButton);
        button->setCursor(Qt::PointingHandCursor);
        connect(button, &QPushButton::clicked, this, [address] { openAddress(address); });
        rows->addWidget(button, r, 2);
    }
    // Only the description column stretches; the label and button columns keep their natural
    // widths.
    rows->setColumnStretch(1, 1);
    layout->addLayout(rows);
    layout->addStretch(1);

    auto* bottom = new QHBoxLayout;
    bottom->setSpacing(ui::dialogUnitsAcross(4, f));
    const int buttonHeight = ui::dialogUnitsDown(14, f);
    QPushButton* copy =
        makeButton(QStringLiteral("Copy URLs"), QStringLiteral("linksCopyUrlsButton"),
                   QStringLiteral("Put the sites' addresses on the clipboard"));
    connect(copy, &QPushButton::clicked, this, &LinksWindow::copyUrls);
    // Like the site buttons, this button shows its address as the tooltip and captures it by
    // value.
    const QString updatedAddress = m_addresses[UpdatedLinks];
    QPushButton* updated = makeButton(QStringLiteral("Check Brenmoor site for updated links"),
                                      QStringLiteral("linksUpdatedLinksButton"), updatedAddress);
    updated->setCursor(Qt::PointingHandCursor);
    connect(updated, &QPushButton::clicked, this,
            [updatedAddress] { openAddress(updatedAddress); });
    QPushButton* close = makeButton(QStringLiteral("&Close"), QStringLiteral("linksCloseButton"),
                                    QStringLiteral("Close this window"));
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    // Each bottom button is at least 50 units wide, or its caption's natural width plus 8 units
    // when that is wider. This keeps the long updated-links caption unclipped.
    for (QPushButton* b : {copy, updated, close}) {
        b->setFixedHeight(buttonHeight);
        b->setMinimumWidth(qMax(ui::dialogUnitsAcross(50, f),
                                b->sizeHint().width() + ui::dialogUnitsAcross(8, f)));
    }
    bottom->addWidget(copy);
    bottom->addWidget(updated);
    bottom->addStretch(1);
    bottom->addWidget(close);
    layout->addLayout(bottom);

    addHiddenOkButton(QStringLiteral("linksOkButton"));
    finishOpening();
}

QString LinksWindow::clipboardText() const {
    // These lines keep their own order rather than the grid's: Medicare, NIH consumer, Medline
    // Plus, seniors, pediatrics, adults, then the search engine. The updated-links address is not
    // included.
    const QStringList lines = {
        QStringLiteral("Federal Government Medicare Site:  ") + m_addresses[Medicare] +
            QStringLiteral(" "),
        QStringLiteral("National Institute of Health Consumer Site: ") + m_addresses[NihConsumer],
        QStringLiteral("Medline Plus (from NIH) ") + m_addresses[MedlinePlus],
        QStringLiteral("NIH Seniors Health ") + m_addresses[Seniors],
        QStringLiteral("American Academy of Pediatrics ") + m_addresses[Pediatrics],
        QStringLiteral("American College of Physicians: ") + m_addresses[Adults],
        m_addresses[Search] + QStringLiteral("  searching on Google"),
    };
    return lines.join(QStringLiteral("\r\n"));
}

void LinksWindow::copyUrls() {
    // Does nothing when the application state or its clipboard is missing.
    if (ui::AppState* state = ui::AppState::instance())
        if (platform::Clipboard* clipboard = state->clipboard())
            clipboard->setText(clipboardText());
}

} // namespace kelvora::info
