#pragma once
// "Jump to a Report Page": the page to show first. A number outside the
// report is refused and the dialog stays open.

#include <QDialog>

class QLabel;
class QLineEdit;

namespace kelvora::ui::report {

class JumpToPageDialog final : public QDialog {
    Q_OBJECT
public:
    JumpToPageDialog(int pageCount, int current, QWidget* parent);

    int page() const { return m_page; }
    static QString refusalText(int pageCount);

public slots:
    void accept() override;

private:
    int m_pageCount;
    int m_page;
    QLineEdit* m_edit;
    QLabel* m_refusal;
};

} // namespace kelvora::ui::report
