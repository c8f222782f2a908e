#include "sheet/widgets/PageControlHint.h"

#include "platform/AppSettings.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/GridHistory.h"
#include "platform/widgets/GridTableModel.h"
#include "platform/widgets/GridView.h"
#include "sheet/SheetLayout.h"
#include "sheet/SteelPick.h"
#include "steel/SteelLibrary.h"
#include "steel/widgets/TFrmGcZB.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Alternating info-background and white rows with an orange rule under each, navy when
// selected: the codes line up readably in a narrow list.
class PickItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return QSize(QStyledItemDelegate::sizeHint(option, index).width(), 18);
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QRect r = option.rect;
        const bool selected = option.state & QStyle::State_Selected;
        QColor back = index.row() % 2 == 0 ? option.palette.color(QPalette::ToolTipBase) : QColor(Qt::white);
        QColor text(Qt::black);
        p->save();
        p->fillRect(r, back);
        p->setPen(QColor(220, 142, 14));
        p->drawLine(r.left(), r.bottom(), r.right(), r.bottom());
        if (selected) {
            back = QColor(0, 0, 128);
            text = Qt::white;
            p->fillRect(r, back);
            if (option.state & QStyle::State_HasFocus) {
                p->setPen(QPen(Qt::white, 1, Qt::DotLine));
                p->drawRect(r.adjusted(0, 0, -1, -1));
            }
        }
        p->setPen(text);
        p->setFont(option.font);
        p->drawText(r.adjusted(2, 3, 0, 0), Qt::AlignLeft | Qt::AlignTop, index.data().toString());
        p->restore();
    }
};

} // namespace

PageControlHint::PageControlHint(grid::DataGrid& grid, GridView* view, grid::GridHistory& history, SteelLibrary& lib,
                                 const AppSettings& settings)
    : QFrame(view->viewport())
    , m_grid(grid)
    , m_view(view)
    , m_history(history)
    , m_lib(lib)
    , m_settings(settings)
{
    setObjectName(QStringLiteral("PageControlHint"));
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    resize(237, 262);

    auto* label = new QLabel(QStringLiteral("编号："), this);
    m_code = new QLineEdit(this);
    m_code->setObjectName(QStringLiteral("TxtGJID"));
    QFont codeFont(QStringLiteral("宋体"));
    codeFont.setPixelSize(12);
    codeFont.setBold(true);
    m_code->setFont(codeFont);
    QPalette pal = m_code->palette();
    pal.setColor(QPalette::Base, pal.color(QPalette::ToolTipBase));
    m_code->setPalette(pal);
    m_add = new QToolButton(this);
    m_add->setObjectName(QStringLiteral("BtnAddGc"));
    m_add->setAutoRaise(true);
    m_add->setText(QStringLiteral("+"));
    m_add->setToolTip(QStringLiteral("添加一个钢材、规格、牌号"));
    m_add->setFocusPolicy(Qt::NoFocus);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("ListBoxGJ"));
    m_list->setItemDelegate(new PickItemDelegate(m_list));
    m_list->setUniformItemSizes(true);
    QFont listFont(QStringLiteral("宋体"));
    listFont.setPixelSize(12);
    m_list->setFont(listFont);

    auto* top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->addWidget(label);
    top->addWidget(m_code, 1);
    top->addWidget(m_add);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(3, 3, 3, 3);
    layout->setSpacing(3);
    layout->addLayout(top);
    layout->addWidget(m_list, 1);

    // A click on the popup's button, label or frame would hand the focus to the grid under
    // it, which closes the popup: the code box takes it instead.
    setFocusPolicy(Qt::ClickFocus);
    setFocusProxy(m_code);
    m_code->installEventFilter(this);
    m_list->installEventFilter(this);
    connect(m_code, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!m_filling && currentKind() != pkNone)
            FilterPickList(currentKind(), text);
    });
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { enterListItem(); });
    connect(m_add, &QToolButton::clicked, this, &PageControlHint::addEntry);
    connect(qApp, &QApplication::focusChanged, this, &PageControlHint::onFocusChanged);
    connect(view->verticalScrollBar(), &QScrollBar::valueChanged, this, &PageControlHint::followCell);
    connect(view->horizontalScrollBar(), &QScrollBar::valueChanged, this, &PageControlHint::followCell);
    hide();
}

int PageControlHint::currentKind() const
{
    return pickKindOfColumn(m_grid.currentCol());
}

QString PageControlHint::rowSid() const
{
    return m_grid.text(scSID, m_grid.currentRow());
}

void PageControlHint::fill(const QStringList& items)
{
    m_list->clear();
    m_list->addItems(items);
    // Each list is read from its first item, whatever was scrolled to before.
    m_list->scrollToTop();
}

void PageControlHint::ShowPickList(int kind)
{
    // Another program may have added to the file since the last list.
    m_lib.refresh();
    if (kind == pkType || kind == pkSpec) {
        m_filling = true;
        m_code->clear();
        m_filling = false;
    }
    fill(pickListItems(m_lib, kind, rowSid()));
    if (kind == pkGrade && m_list->count() >= 4)
        m_list->setCurrentRow(3);
}

void PageControlHint::FilterPickList(int kind, const QString& typed)
{
    fill(pickListItems(m_lib, kind, rowSid(), typed));
}

void PageControlHint::cellChanged(int col, int row)
{
    const TRowKind rk = rowKind(m_grid, row);
    if (rk == rkMember || rk == rkSummary)
        return;
    hidePopup();
    // Undo and redo put the current cell back where the step began; the user goes on
    // undoing, not picking.
    if (m_history.isRestoringCell())
        return;
    const int kind = pickKindOfColumn(col);
    if (kind == pkNone)
        return;
    const QRect cell = m_view->visualRect(m_view->gridModel()->indexOfCell(col, row));
    ShowPickList(kind);
    move(placeFor(cell, kind));
    m_cellCol = col;
    m_cellRow = row;
    m_offset = pos() - cell.topLeft();
    show();
    raise();
    // The grid is still moving its current cell; the code box takes the focus after it.
    QTimer::singleShot(0, m_code, [this] {
        if (isVisible())
            m_code->setFocus(Qt::OtherFocusReason);
    });
}

// Below the cell, or above it near the bottom of the screen or of the grid; where neither
// shows the whole list, inside the grid as low as it fits (the grid's edges would cut it).
QPoint PageControlHint::placeFor(const QRect& cell, int kind)
{
    const QSize area = m_view->viewport()->size();
    resize(width(), std::min(262, std::max(area.height(), 60)));
    const int h = height();
    const int below = cell.bottom() + 15;
    const int above = cell.top() - 270 + 15;
    const int screen = m_settings.screenHeight();
    const bool nearScreenBottom = screen > 0 && cell.bottom() > screen - 250;
    const bool fitsBelow = below + h <= area.height();
    const bool fitsAbove = above >= 0;
    int top = below;
    if ((nearScreenBottom || !fitsBelow) && fitsAbove)
        top = above;
    else if (!fitsBelow)
        top = std::max(0, area.height() - h);
    const int left = std::clamp(cell.left() + (kind == pkGrade ? 10 : 20), 0, std::max(0, area.width() - width()));
    return QPoint(left, top);
}

// The grid scrolled under the open popup: it stays with its cell, and closes once the
// cell is out of sight rather than pointing at another row.
void PageControlHint::followCell()
{
    if (!isVisible() || m_cellCol < 0)
        return;
    const QRect cell = m_view->visualRect(m_view->gridModel()->indexOfCell(m_cellCol, m_cellRow));
    if (!cell.isValid() || !m_view->viewport()->rect().intersects(cell)) {
        // The focus goes back to the grid, which must not scroll the cell back into view.
        const int h = m_view->horizontalScrollBar()->value();
        const int v = m_view->verticalScrollBar()->value();
        closePicker();
        m_view->horizontalScrollBar()->setValue(h);
        m_view->verticalScrollBar()->setValue(v);
        return;
    }
    move(cell.topLeft() + m_offset);
}

void PageControlHint::closePicker()
{
    m_view->setFocus(Qt::OtherFocusReason);
    hidePopup();
}

// Hiding a widget that holds the focus hands it on as Tab would, and Tab in the grid moves
// its current cell: the grid takes the focus first.
void PageControlHint::hidePopup()
{
    if (isAncestorOf(QApplication::focusWidget()))
        m_view->setFocus(Qt::OtherFocusReason);
    hide();
}

bool PageControlHint::focusNextPrevChild(bool next)
{
    if (!isVisible())
        return true;
    return QFrame::focusNextPrevChild(next);
}

void PageControlHint::enterCode()
{
    const int kind = currentKind();
    const QString code = m_code->text();
    if (code.trimmed().isEmpty() || kind == pkNone)
        return;
    const int row = m_grid.currentRow();
    // The pick and the recalculation it causes are one undo step.
    m_history.beginAction();
    ApplyPick(m_grid, row, m_lib, kind, code);
    m_history.endAction();
    m_filling = true;
    m_code->clear();
    m_filling = false;
    const int col = m_grid.currentCol();
    m_view->setFocus(Qt::OtherFocusReason);
    if (kind == pkGrade)
        hidePopup();
    m_view->goToCell(kind == pkGrade ? int(scLengthFormula) : col + 1, row);
}

void PageControlHint::enterListItem()
{
    QListWidgetItem* item = m_list->currentItem();
    if (!item || !item->isSelected())
        return;
    m_code->setText(CodeOfPickItem(item->text()));
    enterCode();
}

void PageControlHint::addEntry()
{
    const int kind = currentKind();
    int mode = 0;
    if (kind == pkType)
        mode = edAddType;
    else if (kind == pkSpec && !rowSid().trimmed().isEmpty())
        mode = edAddSpec;
    else if (kind == pkGrade)
        mode = edAddGrade;
    if (mode == 0)
        return;
    // The dialog takes the focus and gives it back to the grid or to nothing: the picker
    // stays open for the new entry meanwhile.
    m_adding = true;
    TFrmGcZB dialog(mode, &m_lib, rowSid(), window());
    const bool added = dialog.exec() == QDialog::Accepted;
    m_adding = false;
    if (added) {
        ShowPickList(kind);
        // The new entry is the last of its code and text: chosen and in sight.
        const QString text = pickItemText(dialog.value(1), dialog.value(2));
        for (int i = m_list->count() - 1; i >= 0; --i) {
            if (m_list->item(i)->text() == text) {
                m_list->setCurrentRow(i);
                m_list->scrollToItem(m_list->item(i));
                break;
            }
        }
    }
    if (m_cellCol == m_grid.currentCol() && m_cellRow == m_grid.currentRow()) {
        show();
        raise();
        m_code->setFocus(Qt::OtherFocusReason);
    }
}

void PageControlHint::onFocusChanged(QWidget*, QWidget* now)
{
    if (!isVisible() || m_adding || now == m_code || now == m_list)
        return;
    // A modal dialog of the add button takes the focus for a while, and another program
    // takes it from the whole window: the picker stays for when the focus comes back.
    if (!now || now->window() != window())
        return;
    hide();
}

bool PageControlHint::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride && (watched == m_code || watched == m_list)) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo)) {
            event->accept();  // the key comes here, not to the main window's command
            return true;
        }
    }
    if (event->type() != QEvent::KeyPress)
        return QFrame::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    // Undo and redo belong to the sheet: the code box's own history would only bring back
    // a code typed before, and the sheet's steps would stop at the picker.
    if ((watched == m_code || watched == m_list) && (key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo))) {
        const bool undo = key->matches(QKeySequence::Undo);
        closePicker();
        if (undo)
            m_history.undo();
        else
            m_history.redo();
        return true;
    }
    if (watched == m_code) {
        switch (key->key()) {
        case Qt::Key_Down:
            m_list->setFocus(Qt::OtherFocusReason);
            if (m_list->count() > 0)
                m_list->setCurrentRow(0);
            return true;
        case Qt::Key_Escape:
            closePicker();
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            enterCode();
            return true;
        default: break;
        }
    } else if (watched == m_list && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
        enterListItem();
        return true;
    }
    return QFrame::eventFilter(watched, event);
}
