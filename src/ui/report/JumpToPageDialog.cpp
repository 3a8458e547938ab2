/*
 * Asks for a page number, starting from the current page. The dialog stays open with a refusal
 * line until the number lies between 1 and the page count. The OK button from makeOkCancel reaches
 * the accept() override here. Only a number that passes sets m_page and closes the dialog, so on
 * cancel m_page keeps the page the dialog started with.
 */
#include "ui/report/JumpToPageDialog.h"

#include "ui/report/DialogParts.h"

#include "ui/DialogUnits.h"
#include "ui/KeyboardNavigation.h"
#include "ui/report/PrintPreview.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace kelvora::ui::report {

JumpToPageDialog::JumpToPageDialog(int pageCount, int current, QWidget* parent)
    : QDialog(parent)
    , m_pageCount(pageCount)
    , m_page(current) {
    setUpDialog(this, QStringLiteral("jumpToPageDialog"), QStringLiteral("Jump to a Report Page"));

    auto* label = new QLabel(QStringLiteral("&Page:"), this);
    m_edit = new QLineEdit(QString::number(current), this);
    m_edit->setObjectName(QStringLiteral("pageEdit"));
    m_edit->setAccessibleName(QStringLiteral("Page"));
    // Digits only, but any number of them: a page beyond the report must
    // reach the check that tells the user the range.
    m_edit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), m_edit));
    m_edit->setMaximumWidth(dialogUnitsAcross(40));
    label->setBuddy(m_edit);

    m_refusal = makeRefusalLabel(this);
    const OkCancel buttons = makeOkCancel(this, QStringLiteral("OK"), QStringLiteral("Cancel"));

    auto* grid = new QGridLayout(this);
    grid->addWidget(label, 0, 0);
    grid->addWidget(m_edit, 0, 1);
    addRefusalAndButtons(grid, 1, 2, m_refusal, buttons);
    // Everything is selected, so typing replaces the current number.
    m_edit->selectAll();
    KeyboardNavigation::install(this)->setHelpTopic(PreviewHelpTopic);
}

// With 12 pages this gives "Enter a page number from 1 to 12".
QString JumpToPageDialog::refusalText(int pageCount) {
    return QStringLiteral("Enter a page number from 1 to") + QLatin1Char(' ') +
           QString::number(pageCount);
}

void JumpToPageDialog::accept() {
    bool ok = false;
    // Empty text makes ok false. Nine digits at most (999999999) always fit an int, so any typed
    // number reaches the range check.
    const int page = m_edit->text().toInt(&ok);
    if (!ok || page < 1 || page > m_pageCount) {
        m_refusal->setText(refusalText(m_pageCount));
        // Focus and selection go back to the edit, so the next entry replaces the refused one.
        m_edit->setFocus();
        m_edit->selectAll();
        return;
    }
    m_page = page;
    QDialog::accept();
}

} // namespace kelvora::ui::report
