#pragma once
// Tab captions in as many rows as the window's width needs, all driving one
// sheet: a form of many pages shows every caption at once instead of
// hiding some behind scroll arrows.

#include <QList>
#include <QTabWidget>
#include <QWidget>

class QTabBar;

namespace kelvora::ui {

// The sheet of a form's pages; its own bar can be folded away (no room
// taken) when the captions show elsewhere or there is nothing to show.
class Sheet final : public QTabWidget {
    Q_OBJECT
public:
    explicit Sheet(QWidget* parent);
    void foldBar();
};

class TabRows final : public QWidget {
    Q_OBJECT
public:
    // Puts the sheet's captions on rows no wider than `width` and folds the
    // sheet's own bar; returns nullptr (and changes nothing) when they fit
    // on one row.
    static TabRows* split(Sheet* sheet, int width, QWidget* parent);

    const QList<QTabBar*>& rows() const { return m_rows; }

private:
    TabRows(Sheet* sheet, const QList<int>& starts, QWidget* parent);
    void follow(int page);

    QTabWidget* m_sheet;
    QList<QTabBar*> m_rows;
    QList<int> m_starts; // the first page of each row
    bool m_following = false;
};

} // namespace kelvora::ui
