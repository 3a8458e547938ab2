/*
 * Builds the parts that the preview's entry dialogs share: the dialog's name, title and font, a
 * dark red refusal label, and an OK and Cancel pair wired to accept and reject.
 * addRefusalAndButtons then places the label and the buttons as the grid's last two rows. The
 * caller makes the label and the buttons first and passes them in.
 */
#include "ui/report/DialogParts.h"

#include "ui/DialogUnits.h"

#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace kelvora::ui::report {

void setUpDialog(QDialog* dialog, const QString& objectName, const QString& title) {
    dialog->setObjectName(objectName);
    dialog->setWindowTitle(title);
    dialog->setFont(dialogFont());
}

QLabel* makeRefusalLabel(QDialog* dialog) {
    auto* refusal = new QLabel(dialog);
    refusal->setObjectName(QStringLiteral("refusalLabel"));
    refusal->setStyleSheet(QStringLiteral("color: #a00000"));
    return refusal;
}

OkCancel makeOkCancel(QDialog* dialog, const QString& okText, const QString& cancelText) {
    auto* ok = new QPushButton(okText, dialog);
    ok->setObjectName(QStringLiteral("okButton"));
    // As the default, OK takes Enter from anywhere in the dialog.
    ok->setDefault(true);
    auto* cancel = new QPushButton(cancelText, dialog);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    // Without this, Cancel would become the default while it has focus, and Enter would then
    // cancel instead of trying OK.
    cancel->setAutoDefault(false);
    // QDialog::accept is virtual, so a subclass's accept override gets the click and can refuse
    // without closing.
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    return {ok, cancel};
}

void addRefusalAndButtons(QGridLayout* grid, int row, int columns, QLabel* refusal,
                          const OkCancel& buttons, QWidget* leading) {
    grid->addWidget(refusal, row, 0, 1, columns);
    auto* box = new QHBoxLayout;
    if (leading)
        box->addWidget(leading);
    // The stretch pushes OK and Cancel to the right edge, and any leading widget stays at the
    // left.
    box->addStretch();
    box->addWidget(buttons.ok);
    box->addWidget(buttons.cancel);
    grid->addLayout(box, row + 1, 0, 1, columns);
}

} // namespace kelvora::ui::report
