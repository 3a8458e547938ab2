#pragma once
// "Pages to Print": which pages Print sends, as page numbers and ranges
// ("1-3,5"); "&Reset" goes back to every page.

#include <QDialog>
#include <QList>

class QLabel;
class QLineEdit;

namespace kelvora::ui::report {

class PagesToPrintDialog final : public QDialog {
    Q_OBJECT
public:
    PagesToPrintDialog(int pageCount, const QList<int>& chosen, QWidget* parent);

    // The pages chosen, once accepted.
    QList<int> pages() const { return m_pages; }
    static QString refusalText(int pageCount);

public slots:
    // Refuses (and stays open) while the entry names no valid pages.
    void accept() override;

private:
    int m_pageCount;
    QList<int> m_pages;
    QLineEdit* m_edit;
    QLabel* m_refusal;
};

} // namespace kelvora::ui::report
