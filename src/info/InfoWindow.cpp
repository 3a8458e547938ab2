/*
 * Holds the setup shared by the information dialogs. The constructor sets the font, title and
 * fixed size, and holds the procedure name in a ProcedureName for as long as the window lives.
 * Subclasses build their widgets and add the hidden OK button. They call finishOpening last, so
 * status texts and keyboard navigation see every button.
 */
#include "info/InfoWindow.h"

#include "platform/Help.h"
#include "platform/Shell.h"
#include "ui/AppState.h"
#include "ui/DialogUnits.h"
#include "ui/ErrorManager.h"
#include "ui/KeyboardNavigation.h"
#include "ui/StatusTexts.h"
#include "ui/WindowContext.h"

#include <QKeyEvent>
#include <QPushButton>

namespace kelvora::info {

InfoWindow::InfoWindow(ui::WindowContext& context, const Setup& setup, QWidget* parent)
    : QWidget(parent)
    , m_context(context)
    , m_procedure(context.errorStatus(), setup.procedure)
    , m_helpTopic(setup.helpTopic) {
    setObjectName(setup.objectName);
    setAccessibleName(setup.caption);
    setWindowTitle(setup.caption);
    setFont(ui::dialogFont());
    // The size is computed from the dialog font set on the line above; swapping the two lines
    // would size the window with the parent's font.
    setFixedSize(ui::dialogUnitsToPixels(setup.widthUnits, setup.heightUnits, font()));
}

InfoWindow::~InfoWindow() = default;

QPushButton* InfoWindow::makeButton(const QString& text, const QString& objectName,
                                    const QString& tip) {
    return ui::makeButton(this, text, tip, objectName.toLatin1().constData());
}

void InfoWindow::addHiddenOkButton(const QString& objectName) {
    QPushButton* ok = makeButton(QStringLiteral("&OK"), objectName, {});
    ok->hide();
    connect(ok, &QPushButton::clicked, this, &QWidget::close);
}

void InfoWindow::finishOpening() {
    ui::installStatusTexts(this);
    ui::KeyboardNavigation* nav = ui::KeyboardNavigation::install(this);
    // The topic is copied into the lambda, so the help callback holds its own string instead of
    // reaching back into the window.
    const QString topic = m_helpTopic;
    nav->setHelp([topic] { showHelp(topic); });
}

void InfoWindow::openAddress(const QString& address) {
    // If the application state or its shell is absent, the click does nothing.
    if (ui::AppState* state = ui::AppState::instance())
        if (platform::Shell* shell = state->shell())
            shell->open(address);
}

void InfoWindow::showHelp(const QString& topic) {
    if (ui::AppState* state = ui::AppState::instance())
        if (platform::Help* help = state->help())
            help->showTopic(topic);
}

// These are dialogs: Escape closes them, as their close button does.
void InfoWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace kelvora::info
