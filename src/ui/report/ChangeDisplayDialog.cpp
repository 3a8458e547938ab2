/*
 * Builds a modal choice of how many pages the report preview shows across and down, each a spin
 * box limited to 1 through PageView::MaxGrid. The caller passes the current grid and reads
 * across() and down() after the dialog closes; the only button, OK, accepts.
 */
#include "ui/report/ChangeDisplayDialog.h"

#include "ui/report/DialogParts.h"
#include "ui/report/PageView.h"

#include "ui/KeyboardNavigation.h"
#include "ui/report/PrintPreview.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace kelvora::ui::report {

ChangeDisplayDialog::ChangeDisplayDialog(int across, int down, QWidget* parent)
    : QDialog(parent) {
    setUpDialog(this, QStringLiteral("changeDisplayDialog"),
                QStringLiteral("Change the Report Display"));

    auto* group = new QGroupBox(QStringLiteral("Pages Displayed"), this);
    group->setObjectName(QStringLiteral("pagesDisplayedGroupBox"));
    m_across = new QSpinBox(group);
    m_across->setObjectName(QStringLiteral("acrossSpinBox"));
    m_across->setAccessibleName(QStringLiteral("Across"));
    // QSpinBox clamps values to its range, so a starting value outside 1..MaxGrid is shown and
    // returned clamped.
    m_across->setRange(1, PageView::MaxGrid);
    m_across->setValue(across);
    m_down = new QSpinBox(group);
    m_down->setObjectName(QStringLiteral("downSpinBox"));
    m_down->setAccessibleName(QStringLiteral("Down"));
    m_down->setRange(1, PageView::MaxGrid);
    m_down->setValue(down);
    auto* form = new QFormLayout(group);
    form->addRow(QStringLiteral("Across"), m_across);
    form->addRow(QStringLiteral("Down"), m_down);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("okButton"));
    // OK is the default button, so Enter accepts the dialog from either spin box.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* column = new QVBoxLayout(this);
    column->addWidget(group);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    column->addLayout(buttons);
    // The dialog shares its help topic with the print preview it changes.
    KeyboardNavigation::install(this)->setHelpTopic(PreviewHelpTopic);
}

int ChangeDisplayDialog::across() const {
    return m_across->value();
}

int ChangeDisplayDialog::down() const {
    return m_down->value();
}

} // namespace kelvora::ui::report
