#pragma once
// What the links, about and donation windows have in common: a fixed size in
// dialog units (they never resize, inside the frame or on their own), their
// procedure name held by the error manager while they are open, F1 for
// their help topic and Escape to close them.

#include "ui/ErrorManager.h"

#include <QString>
#include <QWidget>

class QPushButton;

namespace kelvora::ui {
class WindowContext;
}

namespace kelvora::info {

class InfoWindow : public QWidget {
    Q_OBJECT
public:
    ~InfoWindow() override;

protected:
    struct Setup {
        QString objectName;
        QString procedure;
        QString caption;
        int widthUnits;
        int heightUnits;
        QString helpTopic; // what F1 opens
    };
    InfoWindow(ui::WindowContext& context, const Setup& setup, QWidget* parent = nullptr);

    // A button with its names, tip and status text; `tip` may be empty.
    QPushButton* makeButton(const QString& text, const QString& objectName, const QString& tip);
    // Status texts, then keyboard navigation: the last step of opening.
    void finishOpening();
    // The "&OK" these windows carry but never show: it only closes.
    void addHiddenOkButton(const QString& objectName);

    // The shell's answer is not looked at: a missing browser or network is the
    // browser's to report, and the window stays as it is.
    static void openAddress(const QString& address);
    static void showHelp(const QString& topic);

    void keyPressEvent(QKeyEvent* event) override;

private:

    ui::WindowContext& m_context;
    ui::ProcedureName m_procedure;
    QString m_helpTopic;
};

} // namespace kelvora::info
