#pragma once
// What the preview's entry dialogs share: how they open, the line that says
// why an entry was refused, and OK and Cancel at the right of the last row.

class QDialog;
class QGridLayout;
class QLabel;
class QPushButton;
class QString;
class QWidget;

namespace kelvora::ui::report {

// Names and titles the dialog and gives it the dialog font.
void setUpDialog(QDialog* dialog, const QString& objectName, const QString& title);

// The refusal line, empty until an entry is refused.
QLabel* makeRefusalLabel(QDialog* dialog);

struct OkCancel {
    QPushButton* ok;
    QPushButton* cancel;
};

// OK is the default button and calls the dialog's accept(), which may refuse
// and keep it open; Cancel rejects. Neither steals Enter from the other.
OkCancel makeOkCancel(QDialog* dialog, const QString& okText, const QString& cancelText);

// The grid's last two rows, across all its columns: the refusal line, then
// the buttons, `leading` (if any) at the left and OK and Cancel at the right.
void addRefusalAndButtons(QGridLayout* grid, int row, int columns, QLabel* refusal,
                          const OkCancel& buttons, QWidget* leading = nullptr);

} // namespace kelvora::ui::report
