#pragma once
// The main frame `Main`: the MDI window every other window of the program
// opens inside, with the menu bar from which the user reaches everything.

#include "ui/ErrorManager.h"

#include <QMainWindow>

class QMdiArea;
class QMenu;

namespace kelvora::ui {
class WindowContext;
}
namespace kelvora::exchange {
struct RestoreCheck;
}

namespace kelvora::app {

class MainFrame final : public QMainWindow {
    Q_OBJECT
public:
    static const QString Caption;
    static const QString Disclaimer;

    explicit MainFrame(ui::WindowContext& context, QWidget* parent = nullptr);
    ~MainFrame() override;

    QMdiArea* mdiArea() const { return m_mdi; }
    // A menu entry by its text (with its ampersand), for tests and the help.
    QAction* action(const QString& menu, const QString& entry) const;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void openPrescripts();
    void buildMenus();
    void checkAndRepair();
    void standardEdit(const char* slot);
    void arrangeIcons();
    void notYet(const QString& what);
    void offerBackup();
    void restore(const exchange::RestoreCheck& check);

    ui::WindowContext& m_context;
    ui::ProcedureName m_procedure;
    QMdiArea* m_mdi;
    bool m_prescriptsOpen = false;
    bool m_prescriptsTried = false;
    bool m_backupOffered = false;
};

} // namespace kelvora::app
