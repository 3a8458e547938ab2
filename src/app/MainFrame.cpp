#include "MainFrame.h"

#include "ui/ThreadContext.h"

#include <QApplication>
#include <QMdiArea>

namespace kelvora::app {

const QString MainFrame::Caption = QStringLiteral("Tamberly Series:  Kelvora\u2122");

MainFrame::MainFrame(ui::ThreadContext& context, QWidget* parent)
    : QMainWindow(parent)
    , m_context(context)
    , m_mdi(new QMdiArea(this)) {
    ui::ErrorManager::setProcedure(m_context.errorStatus(), QStringLiteral("Main"));
    setObjectName(QStringLiteral("mainFrame"));
    setWindowTitle(Caption);
    setWindowIcon(QApplication::windowIcon());
    m_mdi->setObjectName(QStringLiteral("mdiArea"));
    setCentralWidget(m_mdi);
    resize(1024, 720);
}

MainFrame::~MainFrame() { ui::ErrorManager::clearProcedure(m_context.errorStatus()); }

} // namespace kelvora::app
