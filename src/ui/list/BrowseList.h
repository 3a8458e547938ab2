#pragma once
// The list control of a list window: a table view over a BrowseModel with a
// scroll bar of its own (the model holds only the rows in view, so the
// view's scroll bar would know nothing of the rest). Keys, wheel and scroll
// bar move the window of rows through the table; the highlight follows.

#include <QWidget>

#include <functional>

class QScrollBar;
class QTableView;

namespace kelvora::ui {

class BrowseModel;

class BrowseList final : public QWidget {
    Q_OBJECT
public:
    explicit BrowseList(BrowseModel* model, QWidget* parent = nullptr);

    QTableView* view() const { return m_view; }
    QScrollBar* scrollBar() const { return m_scroll; }
    BrowseModel* model() const { return m_model; }

    int currentRow() const;
    qint64 currentPosition() const;
    void highlightRow(int row);
    void highlightPosition(qint64 position); // within the rows in view
    // Fills from the start (or, given, at a record) and highlights.
    void showFromStart();
    void showAtPosition(qint64 position);
    void showAt(const QVariantList& key, qint64 position);
    // Typing a character: the first record whose key begins at or after it.
    void locate(const QString& typed);
    // The last column takes what room the others leave in the view.
    void fitLastColumn();

    // The list's own keys: Insert, Delete, Ctrl+Enter, Shift+Enter; and
    // double-click and the popup menu. The window decides what they do.
    std::function<void(int key, Qt::KeyboardModifiers)> onActionKey;
    std::function<void()> onDoubleClick;
    std::function<void(const QPoint& globalPos)> onPopup;
    std::function<bool(const QString& typed)> onLocate; // false: not handled

signals:
    void highlightChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void moveHighlight(int rows);
    void updateCapacity();
    int lastVisibleColumn() const; // visual index, -1 when none
    void updateScrollBar();
    void onScrollAction(int action);

    BrowseModel* m_model;
    QTableView* m_view;
    QScrollBar* m_scroll;
    bool m_updatingBar = false;
    bool m_fitting = false;
};

} // namespace kelvora::ui
