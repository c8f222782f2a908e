/*
 * Lets the user hide and restore buttons on a fixed set of toolbars. Each bar's actions at
 * construction are kept as its full list, and hidden actions go in a second list. Every change
 * rebuilds the bar from the full list minus the hidden ones, so the buttons stay in their first
 * order. createMenu builds check entries from that state, and those entries call setButtonShown or
 * resetBar.
 */
#include "shell/widgets/ToolBarCustomise.h"

#include "platform/widgets/MessageBox.h"

#include <QAction>
#include <QMenu>
#include <QToolBar>
#include <QWidgetAction>

ToolBarCustomise::ToolBarCustomise(const QList<QToolBar*>& bars, QObject* parent)
    : QObject(parent)
{
    for (QToolBar* b : bars)
        m_bars.append({b, b->actions(), {}});
}

ToolBarCustomise::Bar* ToolBarCustomise::find(QToolBar* bar)
{
    for (Bar& b : m_bars)
        if (b.bar == bar)
            return &b;
    return nullptr;
}

QMenu* ToolBarCustomise::createMenu(QToolBar* bar, QWidget* parent)
{
    Bar* b = find(bar);
    if (!b)
        return nullptr;
    auto* menu = new QMenu(parent);
    QMenu* buttons = menu->addMenu(QStringLiteral("添加或删除按钮(&A)"));
    for (QAction* a : b->all) {
        if (a->isSeparator())
            continue;
        QString caption = a->iconText();
        if (auto* box = qobject_cast<QWidgetAction*>(a); box && box->defaultWidget())
            caption = box->defaultWidget()->toolTip();   // a box on the bar is named by its tip
        QAction* entry = buttons->addAction(caption);
        entry->setCheckable(true);
        // The checks show the state at the time the menu is built; a menu that already exists is
        // not updated by changes made elsewhere.
        entry->setChecked(!b->hidden.contains(a));
        connect(entry, &QAction::toggled, this, [this, bar, a](bool on) { setButtonShown(bar, a, on); });
    }
    menu->addSeparator();
    QAction* reset = menu->addAction(QStringLiteral("重新设置工具栏(&R)"));
    connect(reset, &QAction::triggered, this, [this, bar, parent] { resetBar(bar, parent); });
    return menu;
}

void ToolBarCustomise::setButtonShown(QToolBar* bar, QAction* action, bool shown)
{
    Bar* b = find(bar);
    // Also returns when the request matches the current state, so a repeated toggle adds no second
    // hidden entry and causes no rebuild.
    if (!b || !b->all.contains(action) || shown == !b->hidden.contains(action))
        return;
    if (shown)
        b->hidden.removeAll(action);
    else
        b->hidden.append(action);
    rebuild(bar);
}

bool ToolBarCustomise::resetBar(QToolBar* bar, QWidget* parent)
{
    Bar* b = find(bar);
    if (!b)
        return false;
    if (MessageBox::ask(parent, bar->windowTitle(),
                        QStringLiteral("你确认要重新设置\"%1\"工具栏吗?").arg(bar->windowTitle()),
                        QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
        != QMessageBox::Yes)
        return false;
    // Clearing the hidden list is enough, because the full list is never changed.
    b->hidden.clear();
    rebuild(bar);
    return true;
}

void ToolBarCustomise::rebuild(QToolBar* bar)
{
    // Taken off and put back in their first order: the shared commands keep their place in
    // the menus, and a box on the bar (a widget action) survives being taken off.
    Bar* b = find(bar);
    for (QAction* a : bar->actions())
        bar->removeAction(a);
    for (QAction* a : b->all)
        if (!b->hidden.contains(a))
            bar->addAction(a);
}
