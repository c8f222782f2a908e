/*
 * Edits the resource library as a tree in a modal window. The constructor loads the library file
 * from the given or the default path and fills the tree through resourcetree::fill. Context-menu
 * commands and shortcuts add, rename, delete and reorder entries, and drag and drop moves entries
 * within this same tree. Every edit goes through changed, which marks the tree modified and
 * refreshes icons and command states. done, reached on any exit, writes the tree back through
 * resourcetree::read when something changed, and lets the user stay when the write fails.
 */
#include "shell/widgets/TFrmDekData.h"

#include "platform/widgets/CommandRegistry.h"
#include "platform/widgets/InputTextDialog.h"
#include "platform/widgets/MessageBox.h"
#include "sheet/ResourceLibrary.h"
#include "sheet/widgets/ResourceTree.h"
#include "sheet/widgets/TreeIcons.h"

#include <QAction>
#include <QDir>
#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <functional>

namespace {

// The payload under this format is the sending tree's address, written by dragData and compared in
// ours.
const QString kDragFormat = QStringLiteral("application/x-varnek-resource-entry");

// The tree of the window: an entry is dragged by itself and dropped by the window's rule,
// so the view never moves or removes rows on its own.
class ResourceEditTree : public QTreeWidget {
public:
    // The three hooks are called without a check, so the owner sets them before any drag can
    // start.
    std::function<QMimeData*()> makeDragData;
    std::function<bool(QTreeWidgetItem* target)> acceptsDrop;
    std::function<void(QTreeWidgetItem* target)> drop;

    using QTreeWidget::QTreeWidget;

protected:
    void startDrag(Qt::DropActions) override
    {
        // The current item is the one dragged. acceptsDrop and drop read the same current item.
        QTreeWidgetItem* item = currentItem();
        if (!item)
            return;
        auto* drag = new QDrag(this);
        drag->setMimeData(makeDragData());
        const QRect r = visualItemRect(item);
        // The drag image is the item's row as it appears on screen.
        drag->setPixmap(viewport()->grab(r));
        // Keeps the image under the cursor at the point where the row was grabbed.
        drag->setHotSpot(viewport()->mapFromGlobal(QCursor::pos()) - r.topLeft());
        // Unlike the base view's drag, nothing is removed once exec returns, because drop has
        // already moved the entry.
        drag->exec(Qt::MoveAction, Qt::MoveAction);
    }
    void dragEnterEvent(QDragEnterEvent* event) override
    {
        if (ours(event))
            event->acceptProposedAction();
        else
            event->ignore();
    }
    void dragMoveEvent(QDragMoveEvent* event) override
    {
        const QPoint pos = event->position().toPoint();
        // The band inside the auto-scroll margins at top and bottom. Outside it, the view scrolls
        // while the drag goes on.
        const QRect inner = viewport()->rect().adjusted(0, autoScrollMargin(), 0, -autoScrollMargin());
        if (!inner.contains(pos))
            startAutoScroll();
        // Over empty space itemAt gives null, and canDrop refuses a null target.
        if (ours(event) && acceptsDrop(itemAt(pos))) {
            event->setDropAction(Qt::MoveAction);
            event->accept();
        } else {
            event->ignore();
        }
    }
    void dropEvent(QDropEvent* event) override
    {
        // Scrolling stops even when the drop is refused.
        stopAutoScroll();
        QTreeWidgetItem* target = itemAt(event->position().toPoint());
        if (!ours(event) || !acceptsDrop(target)) {
            event->ignore();
            return;
        }
        event->setDropAction(Qt::MoveAction);
        event->accept();
        drop(target);
    }

private:
    bool ours(const QDropEvent* event) const
    {
        const QMimeData* data = event->mimeData();
        // Matches only when the payload is this very tree's address, so drags from another window
        // or another program are refused.
        return data && data->data(kDragFormat) == QByteArray::number(quintptr(this));
    }
};

QTreeWidgetItem* takeItem(QTreeWidget* tree, QTreeWidgetItem* item)
{
    // The item is detached and returned, and the caller then owns it. A null parent means it sits
    // at the top level.
    if (QTreeWidgetItem* parent = item->parent())
        return parent->takeChild(parent->indexOfChild(item));
    return tree->takeTopLevelItem(tree->indexOfTopLevelItem(item));
}

void collectExpanded(QTreeWidgetItem* item, QList<QTreeWidgetItem*>& out)
{
    if (item->isExpanded())
        out.append(item);
    for (int i = 0; i < item->childCount(); ++i)
        collectExpanded(item->child(i), out);
}

// Moves an entry with its entries to `index` under `parent` (null: the top level),
// keeping which of them were open, and leaves it the chosen one.
void moveItem(QTreeWidget* tree, QTreeWidgetItem* item, QTreeWidgetItem* parent, int index)
{
    QList<QTreeWidgetItem*> expanded;
    // Gathered before detaching because reinsertion does not keep the open state, which the loop
    // below sets again.
    collectExpanded(item, expanded);
    takeItem(tree, item);
    if (parent)
        parent->insertChild(index, item);
    else
        tree->insertTopLevelItem(index, item);
    for (QTreeWidgetItem* e : expanded)
        e->setExpanded(true);
    tree->setCurrentItem(item);
    tree->scrollToItem(item);
}

int childCountOf(QTreeWidget* tree, QTreeWidgetItem* parent)
{
    // A null parent stands for the top level.
    return parent ? parent->childCount() : tree->topLevelItemCount();
}

} // namespace

TFrmDekData::TFrmDekData(QWidget* parent, const QString& path)
    : QDialog(parent)
    , m_path(path.isEmpty() ? ResourceLibrary::defaultPath() : path)
{
    setWindowTitle(QStringLiteral("录入窗资源维护"));
    QFont f(QStringLiteral("宋体"));
    f.setPointSize(9);
    setFont(f);

    auto* tree = new ResourceEditTree(this);
    m_tree = tree;
    m_tree->setObjectName(QStringLiteral("TreeViewItem"));
    m_tree->setHeaderHidden(true);
    m_tree->setColumnCount(1);
    // No in-place editing: renaming always goes through the input box in RenameClick.
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tree->setDragEnabled(true);
    m_tree->setAcceptDrops(true);
    m_tree->setDragDropMode(QAbstractItemView::DragDrop);
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    tree->makeDragData = [this] { return dragData(); };
    // The dragged entry is taken to be the current item, the one startDrag sent.
    tree->acceptsDrop = [this](QTreeWidgetItem* target) { return canDrop(m_tree->currentItem(), target); };
    tree->drop = [this](QTreeWidgetItem* target) { dropOnto(m_tree->currentItem(), target); };

    // An action with a shortcut is also added to the tree with a widget-with-children context, so
    // its key works only while the tree has focus. Actions without a key appear only in the menu.
    auto makeAction = [this](const QString& text, const QKeySequence& key, void (TFrmDekData::*run)()) {
        auto* a = new QAction(text, this);
        if (!key.isEmpty()) {
            a->setShortcut(key);
            a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            m_tree->addAction(a);
        }
        connect(a, &QAction::triggered, this, run);
        return a;
    };
    m_addItem = makeAction(QStringLiteral("新增项目(&A)"), QKeySequence(Qt::Key_Insert), &TFrmDekData::AddItemClick);
    m_addFolder = makeAction(QStringLiteral("新增文件夹(&I)"), {}, &TFrmDekData::AddFolderClick);
    m_rename = makeAction(QStringLiteral("重命名(&R)"), QKeySequence(Qt::Key_F2), &TFrmDekData::RenameClick);
    m_delete = makeAction(QStringLiteral("删除(&D)"), QKeySequence(QKeySequence::Delete), &TFrmDekData::DeleteClick);
    m_moveUp = makeAction(QStringLiteral("上移(&U)"), QKeySequence(Qt::CTRL | Qt::Key_Up), &TFrmDekData::MoveUpClick);
    m_moveDown = makeAction(QStringLiteral("下移(&W)"), QKeySequence(Qt::CTRL | Qt::Key_Down), &TFrmDekData::MoveDownClick);
    m_save = new QAction(QStringLiteral("保存(&S)"), this);
    // Save only closes the dialog; the file is written in done.
    connect(m_save, &QAction::triggered, this, &QDialog::accept);

    m_menu = new QMenu(this);
    m_menu->addActions({m_addItem, m_addFolder});
    m_menu->addSeparator();
    m_menu->addActions({m_rename, m_delete});
    m_menu->addSeparator();
    m_menu->addActions({m_moveUp, m_moveDown});
    m_menu->addSeparator();
    m_menu->addAction(m_save);
    connect(m_tree, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        // The entry under the mouse is the one the commands act on; beside the entries, none.
        if (QTreeWidgetItem* item = m_tree->itemAt(pos))
            m_tree->setCurrentItem(item);
        else
            m_tree->clearSelection();
        // Updated before the menu opens, so its commands match the entry just chosen.
        updateActions();
        m_menu->popup(m_tree->viewport()->mapToGlobal(pos));
    });
    connect(m_tree, &QTreeWidget::itemSelectionChanged, this, &TFrmDekData::updateActions);

    m_close = new QPushButton(QStringLiteral("关闭(&C)"), this);
    m_close->setObjectName(QStringLiteral("BtnClose"));
    m_close->setDefault(true);
    connect(m_close, &QPushButton::clicked, this, &QDialog::accept);
    auto* hint = new QLabel(QStringLiteral("右击列表可新增、改名、删除和排序。"), this);
    hint->setWordWrap(true);
    hint->setStyleSheet(QStringLiteral("color: #606060;"));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(hint, 1);
    buttons->addWidget(m_close, 0, Qt::AlignBottom);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(m_tree, 1);
    layout->addLayout(buttons);
    resize(380, 480);

    ResourceLibrary lib;
    // When the read fails the tree stays empty and saveTree writes nothing, so this window never
    // overwrites a file it could not read.
    m_loaded = lib.load(m_path);
    m_loadError = lib.errorString();
    if (m_loaded)
        resourcetree::fill(m_tree, lib.nodes());
    // Run even with an empty tree, so the commands that need a selection start disabled.
    refreshIcons();
    updateActions();
}

void TFrmDekData::open(QWidget* parent)
{
    // Opened with the default path, since no path is given.
    TFrmDekData w(parent);
    if (!w.loaded()) {
        MessageBox::error(parent, QStringLiteral("读取资源库文件失败：\n\n%1\n\n%2").arg(QDir::toNativeSeparators(w.path()), w.loadError()));
        return;
    }
    w.exec();
}

QTreeWidgetItem* TFrmDekData::selectedNode() const
{
    const QList<QTreeWidgetItem*> selected = m_tree->selectedItems();
    // With single selection the first selected item is the only one. With none selected the result
    // is null.
    return selected.isEmpty() ? nullptr : selected.first();
}

QString TFrmDekData::askText(const QString& caption, const QString& prompt, const QString& text)
{
    QString typed = text;
    // Cancelling returns an empty string, and every caller treats an empty result as nothing to
    // do, as it does text that cleanText leaves empty.
    if (!InputTextDialog(caption, prompt, typed, this))
        return QString();
    return ResourceLibrary::cleanText(typed);
}

void TFrmDekData::AddFolderClick()
{
    const QString text = askText(QStringLiteral("新增文件夹"), QStringLiteral("请输入新增的文件夹名称"));
    if (text.isEmpty())
        return;
    auto* item = new QTreeWidgetItem(QStringList{text});
    // A folder always goes in at the top level, whatever is selected.
    m_tree->addTopLevelItem(item);
    m_tree->scrollToItem(item);
    changed();
}

void TFrmDekData::AddItemClick()
{
    const QString text = askText(QStringLiteral("新增项目"), QStringLiteral("请输入新增的项目名称"));
    if (text.isEmpty())
        return;
    auto* item = new QTreeWidgetItem(QStringList{text});
    QTreeWidgetItem* selected = selectedNode();
    // No selection adds the entry at the top level. A selected top-level entry receives it as its
    // last child and opens. A deeper selection gets it as its last sibling.
    if (!selected) {
        m_tree->addTopLevelItem(item);
    } else if (!selected->parent()) {
        selected->addChild(item);
        selected->setExpanded(true);
    } else {
        selected->parent()->addChild(item);
    }
    m_tree->scrollToItem(item);
    changed();
}

void TFrmDekData::RenameClick()
{
    QTreeWidgetItem* item = selectedNode();
    if (!item)
        return;
    const QString text = askText(QStringLiteral("重命名"), QStringLiteral("请输入新的名称"), item->text(0));
    // An unchanged name is not a change, so the modified flag is left alone.
    if (text.isEmpty() || text == item->text(0))
        return;
    item->setText(0, text);
    changed();
}

void TFrmDekData::DeleteClick()
{
    QTreeWidgetItem* item = selectedNode();
    if (!item)
        return;
    // No is the default button, so Enter does not delete.
    if (MessageBox::ask(this, QStringLiteral("提示"), QStringLiteral("你真的要删除当前选择的项目吗?"), QMessageBox::Information,
                        QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        != QMessageBox::Yes)
        return;
    // Detached, then deleted together with all its child entries.
    delete takeItem(m_tree, item);
    changed();
}

void TFrmDekData::moveWithin(int step)
{
    QTreeWidgetItem* item = selectedNode();
    if (!item)
        return;
    QTreeWidgetItem* parent = item->parent();
    const int from = parent ? parent->indexOfChild(item) : m_tree->indexOfTopLevelItem(item);
    const int to = from + step;
    // For example, moving the last of three siblings down gives from 2 and to 3, which equals the
    // count of 3, so nothing moves.
    if (to < 0 || to >= childCountOf(m_tree, parent))
        return;
    moveItem(m_tree, item, parent, to);
    changed();
}

void TFrmDekData::MoveUpClick()
{
    moveWithin(-1);
}

void TFrmDekData::MoveDownClick()
{
    moveWithin(1);
}

bool TFrmDekData::canDrop(const QTreeWidgetItem* dragged, const QTreeWidgetItem* target) const
{
    if (!dragged || !target)
        return false;
    // Walks up from the target. A target that is the dragged entry or lies inside it is refused,
    // so an entry never moves into itself.
    for (const QTreeWidgetItem* t = target; t; t = t->parent()) {
        if (t == dragged)
            return false;
    }
    return true;
}

void TFrmDekData::dropOnto(QTreeWidgetItem* dragged, QTreeWidgetItem* target)
{
    if (!canDrop(dragged, target))
        return;
    // A top-level entry goes in as the target's last child, and the target opens. A nested entry
    // becomes the last sibling of the target, at the top level when the target is top-level.
    if (!dragged->parent()) {
        moveItem(m_tree, dragged, target, target->childCount());
        target->setExpanded(true);
    } else {
        QTreeWidgetItem* parent = target->parent();
        // Taken out first: beside its own parent's last entry it would count itself.
        const int end = childCountOf(m_tree, parent) - (dragged->parent() == parent ? 1 : 0);
        moveItem(m_tree, dragged, parent, end);
    }
    changed();
}

QMimeData* TFrmDekData::dragData() const
{
    auto* data = new QMimeData;
    // The text carries the entry's name for drop targets outside this tree.
    data->setData(kDragFormat, QByteArray::number(quintptr(m_tree)));
    if (QTreeWidgetItem* item = m_tree->currentItem())
        data->setText(item->text(0));
    return data;
}

void TFrmDekData::changed()
{
    m_modified = true;
    refreshIcons();
    updateActions();
}

void TFrmDekData::refreshIcons()
{
    // An entry with entries below it is a folder, any other a text.
    const QIcon folder = treeicons::folder();
    const QIcon item = treeicons::item();
    // Held in a std::function so the lambda can call itself for each level.
    std::function<void(QTreeWidgetItem*)> set = [&](QTreeWidgetItem* node) {
        // A folder from AddFolderClick that has no entries yet therefore shows the item icon.
        node->setIcon(0, node->childCount() > 0 ? folder : item);
        for (int i = 0; i < node->childCount(); ++i)
            set(node->child(i));
    };
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i)
        set(m_tree->topLevelItem(i));
}

void TFrmDekData::updateActions()
{
    QTreeWidgetItem* item = selectedNode();
    // The pointer converts to true only when something is selected.
    m_rename->setEnabled(item);
    m_delete->setEnabled(item);
    int index = -1;
    int count = 0;
    if (item) {
        QTreeWidgetItem* parent = item->parent();
        index = parent ? parent->indexOfChild(item) : m_tree->indexOfTopLevelItem(item);
        count = childCountOf(m_tree, parent);
    }
    // With no selection, index stays -1 and count 0, and the item check disables both moves. The
    // first entry cannot move up, and the last (index count-1) cannot move down.
    m_moveUp->setEnabled(item && index > 0);
    m_moveDown->setEnabled(item && index < count - 1);
}

bool TFrmDekData::saveTree(QString* error)
{
    // An unread or unchanged library returns true without writing anything.
    if (!m_loaded || !m_modified)
        return true;
    ResourceLibrary lib;
    // The whole node list is rebuilt from the tree as it now stands.
    lib.nodes() = resourcetree::read(m_tree);
    if (!lib.save(m_path)) {
        if (error)
            *error = lib.errorString();
        return false;
    }
    // Cleared only after a successful write, so a failed write is tried again on the next exit.
    m_modified = false;
    return true;
}

void TFrmDekData::done(int result)
{
    // Every way out writes the tree. When that fails the user chooses between leaving the
    // changes and staying to try again.
    QString error;
    // The question is asked only when saving fails. Any answer but Yes keeps the window open with
    // its changes still marked.
    if (!saveTree(&error)
        && MessageBox::ask(this, QStringLiteral("提示"),
                           QStringLiteral("保存资源库文件失败：\n\n%1\n\n%2\n\n仍要关闭窗口吗？所做的修改将不会保存。")
                               .arg(QDir::toNativeSeparators(m_path), error),
                           QMessageBox::Warning, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
               != QMessageBox::Yes)
        return;
    QDialog::done(result);
}

VARNEK_COMMAND("resourceLibrary", [](QAction* a, const CommandContext& c) {
    // Each trigger opens a new window, which reloads the library from its file.
    QObject::connect(a, &QAction::triggered, c.window, [c] { TFrmDekData::open(c.window); });
});
