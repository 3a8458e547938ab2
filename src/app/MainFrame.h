#pragma once
// The main frame `Main`: the MDI window every other window of the program
// opens inside. Its menu comes with the windows it starts.

#include <QMainWindow>

class QMdiArea;

namespace kelvora::ui {
class ThreadContext;
}

namespace kelvora::app {

class MainFrame final : public QMainWindow {
    Q_OBJECT
public:
    static const QString Caption;

    explicit MainFrame(ui::ThreadContext& context, QWidget* parent = nullptr);
    ~MainFrame() override;

    QMdiArea* mdiArea() const { return m_mdi; }

private:
    ui::ThreadContext& m_context;
    QMdiArea* m_mdi;
};

} // namespace kelvora::app
