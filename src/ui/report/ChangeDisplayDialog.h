#pragma once
// "Change the Report Display": how many pages show across and down.

#include <QDialog>

class QSpinBox;

namespace kelvora::ui::report {

class ChangeDisplayDialog final : public QDialog {
    Q_OBJECT
public:
    ChangeDisplayDialog(int across, int down, QWidget* parent);

    int across() const;
    int down() const;

private:
    QSpinBox* m_across;
    QSpinBox* m_down;
};

} // namespace kelvora::ui::report
