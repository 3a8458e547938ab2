#include "BrowseList.h"

#include "BrowseModel.h"
#include "storage/Collation.h"
#include "ui/DialogUnits.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QWheelEvent>

namespace kelvora::ui {
namespace {
constexpr int BarRange = 1000;

// Draws a cell's text set in from its aligned edge by the column's indent.
class IndentDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const int indent = dialogUnitsAcross(index.data(IndentRole).toInt(), option.font);
        if (indent <= 0)
            return QStyledItemDelegate::paint(painter, option, index);
        QStyleOptionViewItem o = option;
        if (index.data(Qt::TextAlignmentRole).toInt() & Qt::AlignRight)
            o.rect.setRight(o.rect.right() - indent);
        else
            o.rect.setLeft(o.rect.left() + indent);
        QStyledItemDelegate::paint(painter, o, index);
    }
};
} // namespace

BrowseList::BrowseList(BrowseModel* model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_view(new QTableView(this))
    , m_scroll(new QScrollBar(Qt::Vertical, this)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_view);
    layout->addWidget(m_scroll);

    m_view->setObjectName(QStringLiteral("listView"));
    m_view->setModel(model);
    m_view->setItemDelegate(new IndentDelegate(m_view));
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setTabKeyNavigation(false);
    m_view->setWordWrap(false);
    m_view->setShowGrid(false);
    m_view->setAlternatingRowColors(true);
    m_view->verticalHeader()->hide();
    m_view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_view->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_view->horizontalHeader()->setSectionsMovable(true);
    m_view->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_view->horizontalHeader()->setHighlightSections(false);
    // The last column takes the room the others leave, and gives it back
    // when the view is narrower (the header's own stretch never shrinks it
    // below its first size, so a list would scroll sideways at its opening
    // size).
    m_view->horizontalHeader()->setStretchLastSection(false);
    connect(m_view->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int logical) {
        QHeaderView* header = m_view->horizontalHeader();
        if (!m_fitting && header->visualIndex(logical) != lastVisibleColumn())
            fitLastColumn();
    });
    connect(m_view->horizontalHeader(), &QHeaderView::sectionMoved, this,
            [this] { fitLastColumn(); });
    m_view->installEventFilter(this);
    m_view->viewport()->installEventFilter(this);
    setFocusProxy(m_view);

    m_scroll->setObjectName(QStringLiteral("listScrollBar"));
    m_scroll->setRange(0, BarRange);
    m_scroll->setPageStep(BarRange / 10);
    m_scroll->setFocusPolicy(Qt::NoFocus);
    connect(m_scroll, &QScrollBar::actionTriggered, this, &BrowseList::onScrollAction);
    connect(m_scroll, &QScrollBar::sliderReleased, this, [this] {
        m_model->fillAtFraction(double(m_scroll->value()) / BarRange);
        highlightRow(0);
    });
    connect(m_model, &BrowseModel::windowChanged, this, &BrowseList::updateScrollBar);
    // A screen reader's view of the table keeps its cells, and rows read anew
    // (the window moving through the table) leave them stale: the highlighted
    // row would be read as empty. Qt tells the view only while a reader
    // listens; it is told here whenever the rows change.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        QAccessibleInterface* table = QAccessible::queryAccessibleInterface(m_view);
        if (QAccessibleTableInterface* cells = table ? table->tableInterface() : nullptr) {
            QAccessibleTableModelChangeEvent change(m_view,
                                                    QAccessibleTableModelChangeEvent::ModelReset);
            cells->modelChange(&change);
        }
    });
    connect(m_view, &QTableView::doubleClicked, this, [this] {
        if (onDoubleClick)
            onDoubleClick();
    });
}

int BrowseList::currentRow() const {
    const QModelIndex i = m_view->currentIndex();
    return i.isValid() ? i.row() : -1;
}

qint64 BrowseList::currentPosition() const {
    return m_model->position(currentRow());
}

void BrowseList::highlightRow(int row) {
    const int rows = m_model->rowCount();
    if (rows == 0) {
        m_view->setCurrentIndex({});
        emit highlightChanged();
        return;
    }
    row = std::clamp(row, 0, rows - 1);
    const int column = std::max(0, m_view->currentIndex().column());
    m_view->selectionModel()->setCurrentIndex(m_model->index(row, column),
                                              QItemSelectionModel::ClearAndSelect |
                                                  QItemSelectionModel::Rows);
    emit highlightChanged();
}

void BrowseList::highlightPosition(qint64 position) {
    highlightRow(std::max(0, m_model->rowOf(position)));
}

void BrowseList::showFromStart() {
    updateCapacity();
    m_model->fillFromStart();
    highlightRow(0);
}

void BrowseList::showAtPosition(qint64 position) {
    updateCapacity();
    if (!m_model->fillAtPosition(position)) {
        m_model->refresh();
        highlightRow(0);
        return;
    }
    highlightPosition(position);
}

void BrowseList::showAt(const QVariantList& key, qint64 position) {
    updateCapacity();
    // When the record is gone, the one that took its place.
    const qint64 anchor = m_model->fillAt(key, position);
    highlightRow(anchor ? m_model->rowOf(anchor) : m_model->rowCount() - 1);
}

void BrowseList::locate(const QString& typed) {
    updateCapacity();
    // The first row at or after what was typed, as the key orders names:
    // a collated key of the typed text orders before every name that begins
    // with the same letters, accented or not ("e" finds "Éléonore"). The
    // last row when none is.
    const qint64 anchor = m_model->fillFrom({storage::collation::keyOf(typed)});
    highlightRow(anchor ? m_model->rowOf(anchor) : m_model->rowCount() - 1);
}

void BrowseList::moveHighlight(int rows) {
    const int count = m_model->rowCount();
    if (count == 0)
        return;
    const int row = currentRow() < 0 ? 0 : currentRow();
    const int target = row + rows;
    if (target >= 0 && target < count) {
        highlightRow(target);
        return;
    }
    // Beyond the rows in view: move the window, keep the highlight at the edge.
    m_model->scroll(target < 0 ? target : target - (count - 1));
    highlightRow(target < 0 ? 0 : m_model->rowCount() - 1);
}

int BrowseList::lastVisibleColumn() const {
    const QHeaderView* header = m_view->horizontalHeader();
    for (int v = header->count() - 1; v >= 0; --v)
        if (!header->isSectionHidden(header->logicalIndex(v)))
            return v;
    return -1;
}

void BrowseList::fitLastColumn() {
    QHeaderView* header = m_view->horizontalHeader();
    const int last = lastVisibleColumn();
    if (last < 0 || m_fitting)
        return;
    int others = 0;
    for (int v = 0; v < last; ++v)
        if (const int logical = header->logicalIndex(v); !header->isSectionHidden(logical))
            others += header->sectionSize(logical);
    // Never narrower than its title: a list of many columns scrolls
    // sideways rather than squeeze its last one to nothing.
    const int logical = header->logicalIndex(last);
    const QString title = m_model->headerData(logical, Qt::Horizontal, Qt::DisplayRole).toString();
    const int floor = std::max(
        header->minimumSectionSize(),
        header->fontMetrics().horizontalAdvance(title) +
            2 * (header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) + 2));
    m_fitting = true;
    header->resizeSection(logical, std::max(floor, m_view->viewport()->width() - others));
    m_fitting = false;
}

void BrowseList::updateCapacity() {
    const int rowHeight = std::max(1, m_view->verticalHeader()->defaultSectionSize());
    const int rows = std::max(1, m_view->viewport()->height() / rowHeight);
    if (rows != m_model->capacity()) {
        const qint64 keep = currentPosition();
        m_model->setCapacity(rows);
        if (keep)
            highlightPosition(keep);
    }
}

void BrowseList::updateScrollBar() {
    m_updatingBar = true;
    m_scroll->setEnabled(!(m_model->atStart() && m_model->atEnd()));
    m_scroll->setValue(int(m_model->approximateFraction() * BarRange));
    m_updatingBar = false;
}

void BrowseList::onScrollAction(int action) {
    const int page = std::max(1, m_model->capacity() - 1);
    const int row = std::max(0, currentRow());
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd:
        m_model->scroll(1);
        break;
    case QAbstractSlider::SliderSingleStepSub:
        m_model->scroll(-1);
        break;
    case QAbstractSlider::SliderPageStepAdd:
        m_model->scroll(page);
        break;
    case QAbstractSlider::SliderPageStepSub:
        m_model->scroll(-page);
        break;
    case QAbstractSlider::SliderToMinimum:
        m_model->fillFromStart();
        break;
    case QAbstractSlider::SliderToMaximum:
        m_model->fillFromEnd();
        break;
    default:
        return; // dragging: jumps when the thumb is let go
    }
    highlightRow(row);
    // The bar shows where the window is, not where the click left it.
    QMetaObject::invokeMethod(this, &BrowseList::updateScrollBar, Qt::QueuedConnection);
}

bool BrowseList::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_view->viewport()) {
        if (event->type() == QEvent::Resize) {
            updateCapacity();
            fitLastColumn();
        } else if (event->type() == QEvent::Wheel) {
            const auto* wheel = static_cast<QWheelEvent*>(event);
            const int steps = wheel->angleDelta().y() / 40;
            if (steps != 0) {
                const int row = std::max(0, currentRow());
                m_model->scroll(-steps);
                highlightRow(row);
            }
            return true;
        } else if (event->type() == QEvent::MouseButtonRelease &&
                   static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            const QModelIndex i = m_view->indexAt(mouse->position().toPoint());
            if (i.isValid())
                highlightRow(i.row());
            if (onPopup)
                onPopup(mouse->globalPosition().toPoint());
            return true;
        }
        return false;
    }
    if (watched != m_view || event->type() != QEvent::KeyPress)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    const int page = std::max(1, m_model->capacity() - 1);
    switch (key->key()) {
    case Qt::Key_Up:
        moveHighlight(-1);
        return true;
    case Qt::Key_Down:
        moveHighlight(1);
        return true;
    case Qt::Key_PageUp:
        moveHighlight(currentRow() > 0 ? -currentRow() : -page);
        return true;
    case Qt::Key_PageDown: {
        const int last = m_model->rowCount() - 1;
        moveHighlight(currentRow() < last ? last - currentRow() : page);
        return true;
    }
    case Qt::Key_Home:
        m_model->fillFromStart();
        highlightRow(0);
        return true;
    case Qt::Key_End:
        m_model->fillFromEnd();
        highlightRow(m_model->rowCount() - 1);
        return true;
    case Qt::Key_Insert:
    case Qt::Key_Delete:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (onActionKey && (key->key() == Qt::Key_Insert || key->key() == Qt::Key_Delete ||
                            mods != Qt::NoModifier)) {
            onActionKey(key->key(), mods);
            return true;
        }
        return false;
    default:
        break;
    }
    const QString text = key->text();
    if (!text.isEmpty() && text.at(0).isPrint() &&
        !(mods & (Qt::ControlModifier | Qt::AltModifier))) {
        if (!onLocate || onLocate(text))
            return true;
    }
    return false;
}

} // namespace kelvora::ui
