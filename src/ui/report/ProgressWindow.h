#pragma once
// The small window a report run shows while it gathers records: a message
// line, a bar from 0 to 100, the percentage ("40% Complete") and Cancel.
// 142 by 59 dialog units, not resizable.

#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;

namespace kelvora::ui::report {

class ProgressWindow final : public QWidget {
    Q_OBJECT
public:
    explicit ProgressWindow(const QString& caption, QWidget* parent = nullptr);

    // Cancel's status text and tooltip ("Cancel Report"); none by default.
    void setCancelTip(const QString& tip);
    void setMessage(const QString& text);
    void setPercent(int percent);

    static QString percentText(int percent);
    // Closes the window at the end of a run, which is no Cancel.
    void closeQuietly();

signals:
    // Cancel pressed, or the window closed by the user.
    void cancelled();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QLabel* m_message;
    QProgressBar* m_bar;
    QLabel* m_percent;
    QPushButton* m_cancel;
    bool m_done = false;
};

} // namespace kelvora::ui::report
