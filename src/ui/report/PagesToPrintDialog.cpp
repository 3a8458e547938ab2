/*
 * Lets the user edit which pages Print sends, as text. The entry starts as the ranges text of the
 * pages passed in. accept parses it against the page count and, on success, stores the pages and
 * closes. On failure it shows the refusal and keeps the dialog open.
 */
#include "ui/report/PagesToPrintDialog.h"

#include "ui/report/DialogParts.h"
#include "ui/report/PageRanges.h"

#include "ui/DialogUnits.h"
#include "ui/KeyboardNavigation.h"
#include "ui/report/PrintPreview.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace kelvora::ui::report {

PagesToPrintDialog::PagesToPrintDialog(int pageCount, const QList<int>& chosen, QWidget* parent)
    : QDialog(parent)
    , m_pageCount(pageCount)
    , m_pages(chosen) {
    setUpDialog(this, QStringLiteral("pagesToPrintDialog"), QStringLiteral("Pages to Print"));

    auto* label = new QLabel(QStringLiteral("&Pages to Print:"), this);
    m_edit = new QLineEdit(pageRangesText(chosen), this);
    m_edit->setObjectName(QStringLiteral("pagesEdit"));
    m_edit->setAccessibleName(QStringLiteral("Pages to Print"));
    label->setBuddy(m_edit);

    m_refusal = makeRefusalLabel(this);
    m_refusal->setWordWrap(true);

    auto* reset = new QPushButton(QStringLiteral("&Reset"), this);
    reset->setObjectName(QStringLiteral("resetButton"));
    reset->setToolTip(QStringLiteral("Print every page"));
    // Without this, the focused Reset button could become the default and catch Enter meant for
    // Ok.
    reset->setAutoDefault(false);
    const OkCancel buttons = makeOkCancel(this, QStringLiteral("&Ok"), QStringLiteral("&Cancel"));

    connect(reset, &QPushButton::clicked, this, [this] {
        // Reset only rewrites the text. The pages change when Ok parses it, so Cancel after Reset
        // keeps the earlier choice.
        m_edit->setText(QStringLiteral("1-") + QString::number(m_pageCount));
        m_refusal->clear();
    });

    auto* grid = new QGridLayout(this);
    grid->addWidget(label, 0, 0);
    grid->addWidget(m_edit, 0, 1);
    addRefusalAndButtons(grid, 1, 2, m_refusal, buttons, reset);
    m_edit->setMinimumWidth(dialogUnitsAcross(110));
    KeyboardNavigation::install(this)->setHelpTopic(PreviewHelpTopic);
}

QString PagesToPrintDialog::refusalText(int pageCount) {
    return QStringLiteral("Enter pages from 1 to ") + QString::number(pageCount) +
           QStringLiteral(", such as 1-3,5");
}

void PagesToPrintDialog::accept() {
    // An empty result means the text names no valid page within 1..m_pageCount.
    const auto pages = parsePageRanges(m_edit->text(), m_pageCount);
    if (!pages) {
        m_refusal->setText(refusalText(m_pageCount));
        m_edit->setFocus();
        // The bad entry is selected, so typing replaces it at once.
        m_edit->selectAll();
        return;
    }
    // m_pages changes only here, so after Cancel pages() still returns the list given to the
    // constructor.
    m_pages = *pages;
    QDialog::accept();
}

} // namespace kelvora::ui::report
