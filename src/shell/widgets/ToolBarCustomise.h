#pragma once

#include <QList>
#include <QObject>

class QAction;
class QMenu;
class QToolBar;

// The toolbars' only customisation: buttons can be taken off a bar and put back, and a
// bar can be reset to all its buttons. Remembers each bar's full set of buttons.
class ToolBarCustomise : public QObject {
    Q_OBJECT
public:
    explicit ToolBarCustomise(const QList<QToolBar*>& bars, QObject* parent = nullptr);

    // The popup for one bar: "添加或删除按钮(&A)" with a check entry per button, and
    // "重新设置工具栏(&R)". The caller owns the menu.
    QMenu* createMenu(QToolBar* bar, QWidget* parent);
    void setButtonShown(QToolBar* bar, QAction* action, bool shown);
    // Asks first; true when the bar was reset.
    bool resetBar(QToolBar* bar, QWidget* parent);

private:
    void rebuild(QToolBar* bar);

    struct Bar {
        QToolBar* bar;
        QList<QAction*> all;
        QList<QAction*> hidden;
    };
    Bar* find(QToolBar* bar);
    QList<Bar> m_bars;
};
