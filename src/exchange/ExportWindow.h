#pragma once
// "Export Readings": the current person's readings or everyone's, glucose
// also in mmol/L when asked, to a CSV file the user names.

#include "ui/ErrorManager.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace kelvora::ui {
class WindowContext;
}

namespace kelvora::exchange {

class ExportWindow final : public QWidget {
    Q_OBJECT
public:
    static const QString Caption;
    explicit ExportWindow(ui::WindowContext& context, QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void accept();

    ui::WindowContext& m_context;
    ui::ProcedureName m_procedure;
    QString m_person;
    QRadioButton* m_current;
    QRadioButton* m_everyone;
    QCheckBox* m_mmol;
    QLineEdit* m_file;
    QLabel* m_refusal;
};

void startExportReadings();

} // namespace kelvora::exchange
