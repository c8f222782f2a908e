/*
 * Builds every command of the main window once. make creates each QAction, names it by its id and
 * attaches it to the window. The constructor then places the actions into the menus, the standard,
 * format and symbol bars and the grid's context menu, so an action's enabled and checked state
 * shows wherever it appears. Sheet commands are collected in documentGroup and switched by
 * UpdateDocumentCommands. Planned commands stay disabled until wireProviders finds a registered
 * handler for them, walking the window's actions by name, so the constructor must run first.
 * CompactButtons gives the two tool bars a narrower button style.
 */
#include "shell/widgets/MainCommands.h"

#include "platform/widgets/CommandRegistry.h"
#include "shell/widgets/ToolbarIcons.h"

#include <QAbstractItemView>
#include <QAction>
#include <QRegularExpression>
#include <QFontComboBox>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QChildEvent>
#include <QCoreApplication>
#include <QPointer>
#include <QProxyStyle>
#include <QToolBar>
#include <QToolButton>

namespace {
// Text buttons a little narrower than the style draws them, so the whole standard bar,
// member directory and 退出 included, fits a 1024-pixel screen.
class CompactButtonStyle : public QProxyStyle {
public:
    // Only tool buttons change: their width is the style's width less 6 pixels, but never less
    // than the content width plus 4. A 60-pixel button with 40 pixels of content becomes 54, and
    // one of 46 with 44 pixels of content becomes 48.
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override
    {
        QSize s = QProxyStyle::sizeFromContents(type, option, size, widget);
        if (type == CT_ToolButton)
            s.setWidth(std::max(s.width() - 6, size.width() + 4));
        return s;
    }
};

// Gives every button of the bar, also those made later for added actions, the compact style.
class CompactButtons : public QObject {
public:
    // Parented to the bar, so the filter goes away together with it.
    explicit CompactButtons(QToolBar* bar)
        : QObject(bar)
        , m_style(style())
    {
        // Buttons the bar already holds are restyled here; buttons it makes later arrive through
        // the ChildPolished events the filter watches.
        for (QToolButton* b : bar->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly))
            b->setStyle(m_style);
        bar->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::ChildPolished)
            if (auto* b = qobject_cast<QToolButton*>(static_cast<QChildEvent*>(event)->child()); b && b->style() != m_style)
                b->setStyle(m_style);
        return QObject::eventFilter(watched, event);
    }

private:
    // One for the process, living as long as the application so no button outlives it.
    static QProxyStyle* style()
    {
        // QPointer turns null once the style is deleted, so a later call makes a new style rather
        // than handing out a dangling pointer.
        static QPointer<QProxyStyle> shared;
        if (!shared) {
            shared = new CompactButtonStyle;
            shared->setParent(QCoreApplication::instance());
        }
        return shared;
    }
    QProxyStyle* m_style;
};

QString withoutAccessKey(QString caption)
{
    // Strips an access key in brackets together with the blanks before it, with or without the
    // ampersand, and a trailing ellipsis: "另存为(&A)..." gives "另存为" and "水平平铺(H)" gives "水平平铺".
    static const QRegularExpression key(QStringLiteral("\\s*\\(&?[A-Z]\\)|\\.\\.\\.$"));
    return caption.remove(key);
}
} // namespace

QAction* MainCommands::make(const char* id, const QString& caption, const QKeySequence& key, CommandFlags flags)
{
    auto* a = new QAction(caption, m_window);
    // The object name is the id by which wireProviders and command look actions up.
    a->setObjectName(QLatin1String(id));
    a->setIconText(withoutAccessKey(caption));
    a->setToolTip(withoutAccessKey(caption));
    if (!key.isEmpty()) {
        a->setShortcut(key);
        // WindowShortcut makes the key work wherever the focus is within the main window.
        a->setShortcutContext(Qt::WindowShortcut);
    }
    // NeedsSheet actions go into documentGroup for UpdateDocumentCommands; a Planned action also
    // lands in m_planned, disabled, and stays so until a provider is wired.
    if (flags & NeedsSheet)
        documentGroup.append(a);
    if (flags & Planned) {
        // Its window is not part of the program yet.
        a->setEnabled(false);
        m_planned.append(a);
    }
    // Adding the action to the window makes its shortcut work even when the action is in no menu
    // or bar, as with the F5, F6 and F8 keys. It also puts the action in the list that
    // wireProviders and command walk.
    m_window->addAction(a);
    return a;
}

const QList<MainCommands::Symbol>& MainCommands::symbols()
{
    // An entry with an empty caption stands for a separator. The caption is what the button shows,
    // and text is stored as the action's data, so "（" carries "(" and " t " carries "t".
    // caretBetween is set only on the bracket pairs.
    static const QList<Symbol> list = {
        {QStringLiteral("（"), QStringLiteral("("), false},  {QStringLiteral("）"), QStringLiteral(")"), false},
        {QStringLiteral("（）"), QStringLiteral("()"), true}, {QStringLiteral("[ ]"), QStringLiteral("[]"), true},
        {QStringLiteral("{ }"), QStringLiteral("{}"), true},  {QString(), QString(), false},
        {QStringLiteral("＋"), QStringLiteral("+"), false},  {QStringLiteral("－"), QStringLiteral("-"), false},
        {QStringLiteral("×"), QStringLiteral("*"), false},   {QStringLiteral("÷"), QStringLiteral("/"), false},
        {QString(), QString(), false},
        {QStringLiteral("【】"), QStringLiteral("【】"), false}, {QStringLiteral("★"), QStringLiteral("★"), false},
        {QStringLiteral("▲"), QStringLiteral("▲"), false},   {QStringLiteral("※"), QStringLiteral("※"), false},
        {QStringLiteral("φ"), QStringLiteral("φ"), false},   {QStringLiteral("Φ"), QStringLiteral("Φ"), false},
        {QStringLiteral("δ"), QStringLiteral("δ"), false},   {QStringLiteral("Σ"), QStringLiteral("Σ"), false},
        {QStringLiteral("∠"), QStringLiteral("∠"), false},   {QString(), QString(), false},
        {QStringLiteral("Kg"), QStringLiteral("Kg"), false}, {QStringLiteral(" t "), QStringLiteral("t"), false},
        {QStringLiteral(" m "), QStringLiteral("m"), false}, {QStringLiteral("㎡"), QStringLiteral("㎡"), false},
        {QStringLiteral("Kg/m"), QStringLiteral("Kg/m"), false}, {QStringLiteral("Kg/m2"), QStringLiteral("Kg/m2"), false},
    };
    return list;
}

MainCommands::MainCommands(QMainWindow* w)
    : QObject(w)
    , m_window(w)
{
    newFile = make("newFile", QStringLiteral("新建(&N)"), QKeySequence(Qt::CTRL | Qt::Key_N));
    openFile = make("openFile", QStringLiteral("打开(&O)"), QKeySequence(Qt::CTRL | Qt::Key_O));
    // Actions given no key get an empty sequence, so make sets no shortcut for them.
    closeFile = make("closeFile", QStringLiteral("关闭(&C)"), {}, NeedsSheet);
    saveFile = make("saveFile", QStringLiteral("保存(&S)"), QKeySequence(Qt::CTRL | Qt::Key_S), NeedsSheet);
    saveFileAs = make("saveFileAs", QStringLiteral("另存为(&A)..."), {}, NeedsSheet);
    exportExcel = make("exportExcel", QStringLiteral("导出EXCEL(&E)"), {}, NeedsSheet);
    pageSetup = make("pageSetup", QStringLiteral("页面设置(&G)"));
    printPreview = make("printPreview", QStringLiteral("打印预览(&V)"), {}, NeedsSheet);
    print = make("print", QStringLiteral("打印(&P)"), QKeySequence(Qt::CTRL | Qt::Key_P), NeedsSheet);
    exit = make("exit", QStringLiteral("退出(&X)"));

    undo = make("undo", QStringLiteral("撤消(&Z)"), QKeySequence(Qt::CTRL | Qt::Key_Z), NeedsSheet);
    redo = make("redo", QStringLiteral("重做(&Y)"), QKeySequence(Qt::CTRL | Qt::Key_Y), NeedsSheet);
    cut = make("cut", QStringLiteral("剪切(&X)"), QKeySequence(Qt::CTRL | Qt::Key_X), NeedsSheet);
    copy = make("copy", QStringLiteral("复制(&C)"), QKeySequence(Qt::CTRL | Qt::Key_C), NeedsSheet);
    paste = make("paste", QStringLiteral("粘贴(&P)"), QKeySequence(Qt::CTRL | Qt::Key_V), NeedsSheet);
    addRow = make("addRow", QStringLiteral("添加行(&N)"), QKeySequence(Qt::CTRL | Qt::Key_J), NeedsSheet);
    insertRow = make("insertRow", QStringLiteral("插入行(&I)"), QKeySequence(Qt::CTRL | Qt::Key_I), NeedsSheet);
    deleteRow = make("deleteRow", QStringLiteral("删除行(&D)"), QKeySequence(Qt::CTRL | Qt::Key_D), NeedsSheet);
    clear = make("clear", QStringLiteral("清除(&D)"), {}, NeedsSheet);
    refresh = make("refresh", QStringLiteral("刷新(&R)"), QKeySequence(Qt::Key_F9), NeedsSheet);
    find = make("find", QStringLiteral("查找(&F)"), QKeySequence(Qt::CTRL | Qt::Key_F), NeedsSheet);
    configColumns = make("configColumns", QStringLiteral("配置列(&O)"), {}, NeedsSheet);
    catalogue = make("catalogue", QStringLiteral("工程目录(&D)"), {}, NeedsSheet);
    // Checkable, so its menu item and its bar button both show a checked state.
    catalogue->setCheckable(true);
    steelTotal = make("steelTotal", QStringLiteral("钢材汇总表(&S)"), {}, NeedsSheet);
    buyList = make("buyList", QStringLiteral("材料采购清单(&B)"), {}, NeedsSheet);

    // Planned without NeedsSheet: these stay disabled until a provider is wired and are then
    // enabled at once.
    unitWeight = make("unitWeight", QStringLiteral("型钢单重计算(&Z)"), {}, Planned);
    surfaceCalc = make("surfaceCalc", QStringLiteral("型钢表面积计算(&X)"), {}, Planned);
    surfaceLookup = make("surfaceLookup", QStringLiteral("型钢表面积查询(&B)"), {}, Planned);
    sectionLookup = make("sectionLookup", QStringLiteral("型钢截面积查询(&M)"), {}, Planned);
    steelLibrary = make("steelLibrary", QStringLiteral("钢材库(&D)"), {}, Planned);
    resourceLibrary = make("resourceLibrary", QStringLiteral("资源库维护(&N)"));
    options = make("options", QStringLiteral("选项(&O)"));
    tileHorizontal = make("tileHorizontal", QStringLiteral("水平平铺(H)"), {}, NeedsSheet);
    tileVertical = make("tileVertical", QStringLiteral("垂直平铺(&V)"), {}, NeedsSheet);
    cascade = make("cascade", QStringLiteral("窗口层叠(&C)"), {}, NeedsSheet);
    arrangeIcons = make("arrangeIcons", QStringLiteral("重排窗口(&A)"), {}, NeedsSheet);
    help = make("help", QStringLiteral("帮助(&H)"));
    guide = make("guide", QStringLiteral("使用指南(&G)"), {}, Planned);
    homePage = make("homePage", QStringLiteral("软件主页(&W)"));
    upgrade = make("upgrade", QStringLiteral("在线升级(&P)"));
    about = make("about", QStringLiteral("关于(&A)"));

    insertMemberRow = make("insertMemberRow", QStringLiteral("插入构件行(&G)"), {}, NeedsSheet);
    insertSummaryRow = make("insertSummaryRow", QStringLiteral("插入变量汇总行 (&S)"), {}, NeedsSheet);
    changeColumnTitle = make("changeColumnTitle", QStringLiteral("更改列标题(&T)"), {}, NeedsSheet);
    // Has both flags: once wired it leaves m_planned but stays off until UpdateDocumentCommands
    // reports a sheet.
    areaFormula = make("areaFormula", QStringLiteral("面积计算(&A)"), {}, NeedsSheet | Planned);
    importExcel = make("importExcel", QStringLiteral("导入EXCEL(&E)"), {}, NeedsSheet);

    // Key-only commands: they appear in no menu or bar and exist for their window shortcuts.
    keyF5 = make("keyF5", QStringLiteral("F5"), QKeySequence(Qt::Key_F5));
    keyF6 = make("keyF6", QStringLiteral("F6"), QKeySequence(Qt::Key_F6));
    keyF8 = make("keyF8", QStringLiteral("F8"), QKeySequence(Qt::Key_F8));

    // Menus
    QMenuBar* bar = w->menuBar();
    fileMenu = bar->addMenu(QStringLiteral("文件(&F)"));
    fileMenu->addActions({newFile, openFile, closeFile});
    fileMenu->addSeparator();
    fileMenu->addActions({saveFile, saveFileAs});
    fileMenu->addSeparator();
    fileMenu->addAction(exportExcel);
    fileMenu->addSeparator();
    fileMenu->addActions({pageSetup, printPreview, print});
    fileMenu->addSeparator();
    mruSeparator = fileMenu->addSeparator();
    fileMenu->addAction(exit);

    QMenu* edit = bar->addMenu(QStringLiteral("编辑(&E)"));
    edit->addActions({undo, redo});
    edit->addSeparator();
    edit->addActions({cut, copy, paste});
    edit->addSeparator();
    edit->addActions({addRow, insertRow, deleteRow, clear});
    edit->addSeparator();
    edit->addActions({refresh, find});
    edit->addSeparator();
    edit->addActions({configColumns, catalogue});
    edit->addSeparator();
    edit->addActions({steelTotal, buyList});

    QMenu* tools = bar->addMenu(QStringLiteral("工具(&T)"));
    tools->addActions({unitWeight, surfaceCalc});
    tools->addSeparator();
    tools->addActions({surfaceLookup, sectionLookup});

    QMenu* data = bar->addMenu(QStringLiteral("数据(&O)"));
    data->addActions({steelLibrary, resourceLibrary});
    data->addSeparator();
    data->addAction(options);

    windowMenu = bar->addMenu(QStringLiteral("窗口(&W)"));
    windowMenu->addActions({tileHorizontal, tileVertical, cascade, arrangeIcons});
    windowListSeparator = windowMenu->addSeparator();

    QMenu* helpMenu = bar->addMenu(QStringLiteral("帮助(&H)"));
    helpMenu->addAction(help);
    helpMenu->addAction(guide);
    helpMenu->addSeparator();
    helpMenu->addAction(homePage);
    helpMenu->addSeparator();
    helpMenu->addAction(upgrade);
    helpMenu->addSeparator();
    helpMenu->addAction(about);

    // Standard bar
    standardBar = w->addToolBar(QStringLiteral("常用"));
    standardBar->setObjectName(QStringLiteral("常用"));
    standardBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    standardBar->addActions({newFile, openFile, saveFile, printPreview, print});
    standardBar->addSeparator();
    standardBar->addActions({cut, copy, paste});
    standardBar->addSeparator();
    standardBar->addActions({undo, redo});
    standardBar->addSeparator();
    standardBar->addActions({refresh, steelTotal, catalogue});
    standardBar->addSeparator();
    standardBar->addActions({addRow, insertRow, deleteRow});
    standardBar->addSeparator();
    memberDirectory = new MemberComboBox;
    memberDirectory->setFixedWidth(120);
    memberDirectory->setToolTip(QStringLiteral("构件目录"));
    // The placeholder shows while no member is selected.
    memberDirectory->setPlaceholderText(QStringLiteral("构件目录"));
    memberDirectory->setMaxVisibleItems(10);
    // The drop-down list may be wider than the 120-pixel box.
    memberDirectory->view()->setMinimumWidth(150);
    standardBar->addWidget(memberDirectory);
    // The member directory and the two font boxes are widgets, not actions, so they are listed in
    // documentWidgets and are enabled together with the sheet commands.
    documentWidgets.append(memberDirectory);
    standardBar->addSeparator();
    standardBar->addAction(exit);

    // Format bar
    formatBar = w->addToolBar(QStringLiteral("格式"));
    formatBar->setObjectName(QStringLiteral("格式"));
    formatBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    fontName = new QFontComboBox;
    fontName->setMaximumWidth(140);
    fontName->setToolTip(QStringLiteral("字体"));
    formatBar->addWidget(fontName);
    formatBar->addSeparator();
    fontSize = new QComboBox;
    // Editable, so a size that is not in the list can be typed.
    fontSize->setEditable(true);
    fontSize->setFixedWidth(50);
    fontSize->setToolTip(QStringLiteral("字号"));
    for (int s : {2, 4, 6, 8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72})
        fontSize->addItem(QString::number(s));
    formatBar->addWidget(fontSize);
    formatBar->addSeparator();
    documentWidgets << fontName << fontSize;
    bold = make("bold", QStringLiteral("加粗"), {}, NeedsSheet);
    italic = make("italic", QStringLiteral("倾斜"), {}, NeedsSheet);
    underline = make("underline", QStringLiteral("下划线"), {}, NeedsSheet);
    alignLeft = make("alignLeft", QStringLiteral("左对齐"), {}, NeedsSheet);
    alignCenter = make("alignCenter", QStringLiteral("居中"), {}, NeedsSheet);
    alignRight = make("alignRight", QStringLiteral("右对齐"), {}, NeedsSheet);
    fillColor = make("fillColor", QStringLiteral("填充颜色"), {}, NeedsSheet);
    fontColor = make("fontColor", QStringLiteral("字体颜色"), {}, NeedsSheet);
    for (QAction* a : {bold, italic, underline, alignLeft, alignCenter, alignRight})
        a->setCheckable(true);
    // Each style button's caption is drawn in its own style, such as bold for 加粗; f is fetched
    // again from each action, so the styles do not add up.
    QFont f = bold->font();
    f.setBold(true);
    bold->setFont(f);
    f = italic->font();
    f.setItalic(true);
    italic->setFont(f);
    f = underline->font();
    f.setUnderline(true);
    underline->setFont(f);
    formatBar->addActions({bold, italic, underline});
    formatBar->addSeparator();
    formatBar->addActions({alignLeft, alignCenter, alignRight});
    formatBar->addSeparator();
    formatBar->addActions({fillColor, fontColor});

    applyToolbarIcons(*this);
    // Created after the bars are filled, so the buttons present now are restyled at once; each
    // instance is owned by its bar.
    new CompactButtons(standardBar);
    new CompactButtons(formatBar);

    // Symbol bar, docked at the bottom.
    symbolBar = new QToolBar(QStringLiteral("符号栏"), w);
    symbolBar->setObjectName(QStringLiteral("符号栏"));
    symbolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    w->addToolBar(Qt::BottomToolBarArea, symbolBar);
    // Symbol actions belong to the symbol bar only, not to the window, so wireProviders and
    // command never see them.
    for (const Symbol& s : symbols()) {
        if (s.caption.isEmpty()) {
            symbolBar->addSeparator();
            continue;
        }
        QAction* a = symbolBar->addAction(s.caption);
        a->setData(s.text);
        // The text and the caretBetween flag are carried on the action for the code that handles
        // the bar's clicks.
        a->setProperty("caretBetween", s.caretBetween);
        symbolActions.append(a);
    }

    // Context menu of the sheet grid.
    gridPopup = new QMenu(w);
    // The popup reuses the same actions, so its items follow their enabled state and shortcuts.
    gridPopup->addActions({cut, copy, paste});
    gridPopup->addSeparator();
    gridPopup->addActions({addRow, insertRow, deleteRow});
    gridPopup->addSeparator();
    gridPopup->addAction(changeColumnTitle);
    gridPopup->addSeparator();
    gridPopup->addActions({insertMemberRow, insertSummaryRow});
    gridPopup->addSeparator();
    gridPopup->addAction(areaFormula);
    gridPopup->addSeparator();
    gridPopup->addAction(importExcel);
}

void MainCommands::wireProviders(const CommandContext& context)
{
    for (QAction* a : m_window->actions()) {
        // Unnamed actions are skipped; wire returns false when no provider is registered under the
        // name, and the action is then left untouched.
        if (a->objectName().isEmpty() || !commands::wire(a, context))
            continue;
        // A planned action that now has a provider leaves m_planned; outside documentGroup it is
        // enabled now, and inside it waits for UpdateDocumentCommands.
        if (m_planned.removeOne(a))
            a->setEnabled(!documentGroup.contains(a));
    }
}

QAction* MainCommands::command(const QString& id) const
{
    // A linear search by object name: the first match wins, and an unknown id gives nullptr.
    for (QAction* a : m_window->actions())
        if (a->objectName() == id)
            return a;
    return nullptr;
}

void MainCommands::UpdateDocumentCommands(bool anySheet)
{
    for (QAction* a : documentGroup)
        a->setEnabled(anySheet && !m_planned.contains(a));
    for (QWidget* wdg : documentWidgets)
        wdg->setEnabled(anySheet);
}
