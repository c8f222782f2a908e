#include "shell/widgets/MainCommands.h"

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
    explicit CompactButtons(QToolBar* bar)
        : QObject(bar)
        , m_style(style())
    {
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
    static const QRegularExpression key(QStringLiteral("\\s*\\(&?[A-Z]\\)|\\.\\.\\.$"));
    return caption.remove(key);
}
} // namespace

QAction* MainCommands::make(const QString& caption, const QKeySequence& key, bool later, bool inGroup)
{
    auto* a = new QAction(caption, m_window);
    a->setIconText(withoutAccessKey(caption));
    a->setToolTip(withoutAccessKey(caption));
    if (!key.isEmpty()) {
        a->setShortcut(key);
        a->setShortcutContext(Qt::WindowShortcut);
    }
    if (inGroup)
        documentGroup.append(a);
    if (later) {
        // Its window is not part of the program yet.
        a->setEnabled(false);
        m_later.append(a);
    }
    m_window->addAction(a);
    return a;
}

const QList<MainCommands::Symbol>& MainCommands::symbols()
{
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
    newFile = make(QStringLiteral("新建(&N)"), QKeySequence(Qt::CTRL | Qt::Key_N));
    openFile = make(QStringLiteral("打开(&O)"), QKeySequence(Qt::CTRL | Qt::Key_O));
    closeFile = make(QStringLiteral("关闭(&C)"), {}, false, true);
    saveFile = make(QStringLiteral("保存(&S)"), QKeySequence(Qt::CTRL | Qt::Key_S), false, true);
    saveFileAs = make(QStringLiteral("另存为(&A)..."), {}, false, true);
    exportExcel = make(QStringLiteral("导出EXCEL(&E)"), {}, true, true);
    pageSetup = make(QStringLiteral("页面设置(&G)"), {}, true);
    printPreview = make(QStringLiteral("打印预览(&V)"), {}, true, true);
    print = make(QStringLiteral("打印(&P)"), QKeySequence(Qt::CTRL | Qt::Key_P), true, true);
    exit = make(QStringLiteral("退出(&X)"));

    undo = make(QStringLiteral("撤消(&Z)"), QKeySequence(Qt::CTRL | Qt::Key_Z), false, true);
    redo = make(QStringLiteral("重做(&Y)"), QKeySequence(Qt::CTRL | Qt::Key_Y), false, true);
    cut = make(QStringLiteral("剪切(&X)"), QKeySequence(Qt::CTRL | Qt::Key_X), false, true);
    copy = make(QStringLiteral("复制(&C)"), QKeySequence(Qt::CTRL | Qt::Key_C), false, true);
    paste = make(QStringLiteral("粘贴(&P)"), QKeySequence(Qt::CTRL | Qt::Key_V), false, true);
    addRow = make(QStringLiteral("添加行(&N)"), QKeySequence(Qt::CTRL | Qt::Key_J), false, true);
    insertRow = make(QStringLiteral("插入行(&I)"), QKeySequence(Qt::CTRL | Qt::Key_I), false, true);
    deleteRow = make(QStringLiteral("删除行(&D)"), QKeySequence(Qt::CTRL | Qt::Key_D), false, true);
    clear = make(QStringLiteral("清除(&D)"), {}, false, true);
    refresh = make(QStringLiteral("刷新(&R)"), QKeySequence(Qt::Key_F9), false, true);
    find = make(QStringLiteral("查找(&F)"), QKeySequence(Qt::CTRL | Qt::Key_F), false, true);
    configColumns = make(QStringLiteral("配置列(&O)"), {}, true, true);
    catalogue = make(QStringLiteral("工程目录(&D)"), {}, false, true);
    catalogue->setCheckable(true);
    steelTotal = make(QStringLiteral("钢材汇总表(&S)"), {}, true, true);

    unitWeight = make(QStringLiteral("型钢单重计算(&Z)"), {}, true);
    surfaceCalc = make(QStringLiteral("型钢表面积计算(&X)"), {}, true);
    surfaceLookup = make(QStringLiteral("型钢表面积查询(&B)"), {}, true);
    sectionLookup = make(QStringLiteral("型钢截面积查询(&M)"), {}, true);
    steelLibrary = make(QStringLiteral("钢材库(&D)"), {}, true);
    resourceLibrary = make(QStringLiteral("资源库维护(&N)"), {}, true);
    options = make(QStringLiteral("选项(&O)"), {}, true);
    tileHorizontal = make(QStringLiteral("水平平铺(H)"), {}, false, true);
    tileVertical = make(QStringLiteral("垂直平铺(&V)"), {}, false, true);
    cascade = make(QStringLiteral("窗口层叠(&C)"), {}, false, true);
    arrangeIcons = make(QStringLiteral("重排窗口(&A)"), {}, false, true);
    help = make(QStringLiteral("帮助(&H)"), {}, true);
    homePage = make(QStringLiteral("软件主页(&W)"));
    upgrade = make(QStringLiteral("在线升级(&P)"), {}, true);
    about = make(QStringLiteral("关于(&A)"), {}, true);

    insertMemberRow = make(QStringLiteral("插入构件行(&G)"), {}, false, true);
    insertSummaryRow = make(QStringLiteral("插入变量汇总行 (&S)"), {}, false, true);
    changeColumnTitle = make(QStringLiteral("更改列标题(&T)"), {}, true, true);
    areaFormula = make(QStringLiteral("面积计算(&A)"), {}, true, true);
    importExcel = make(QStringLiteral("导入EXCEL(&E)"), {}, true, true);

    keyF5 = make(QStringLiteral("F5"), QKeySequence(Qt::Key_F5));
    keyF6 = make(QStringLiteral("F6"), QKeySequence(Qt::Key_F6));
    keyF8 = make(QStringLiteral("F8"), QKeySequence(Qt::Key_F8));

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
    edit->addAction(steelTotal);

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
    memberDirectory->setPlaceholderText(QStringLiteral("构件目录"));
    memberDirectory->setMaxVisibleItems(10);
    memberDirectory->view()->setMinimumWidth(150);
    standardBar->addWidget(memberDirectory);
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
    fontSize->setEditable(true);
    fontSize->setFixedWidth(50);
    fontSize->setToolTip(QStringLiteral("字号"));
    for (int s : {2, 4, 6, 8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72})
        fontSize->addItem(QString::number(s));
    formatBar->addWidget(fontSize);
    formatBar->addSeparator();
    documentWidgets << fontName << fontSize;
    bold = make(QStringLiteral("加粗"), {}, false, true);
    italic = make(QStringLiteral("倾斜"), {}, false, true);
    underline = make(QStringLiteral("下划线"), {}, false, true);
    alignLeft = make(QStringLiteral("左对齐"), {}, false, true);
    alignCenter = make(QStringLiteral("居中"), {}, false, true);
    alignRight = make(QStringLiteral("右对齐"), {}, false, true);
    fillColor = make(QStringLiteral("填充颜色"), {}, false, true);
    fontColor = make(QStringLiteral("字体颜色"), {}, false, true);
    for (QAction* a : {bold, italic, underline, alignLeft, alignCenter, alignRight})
        a->setCheckable(true);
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

    new CompactButtons(standardBar);
    new CompactButtons(formatBar);

    // Symbol bar, docked at the bottom.
    symbolBar = new QToolBar(QStringLiteral("符号栏"), w);
    symbolBar->setObjectName(QStringLiteral("符号栏"));
    symbolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    w->addToolBar(Qt::BottomToolBarArea, symbolBar);
    for (const Symbol& s : symbols()) {
        if (s.caption.isEmpty()) {
            symbolBar->addSeparator();
            continue;
        }
        QAction* a = symbolBar->addAction(s.caption);
        a->setData(s.text);
        a->setProperty("caretBetween", s.caretBetween);
        symbolActions.append(a);
    }

    // Context menu of the sheet grid.
    gridPopup = new QMenu(w);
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

void MainCommands::UpdateDocumentCommands(bool anySheet)
{
    for (QAction* a : documentGroup)
        a->setEnabled(anySheet && !m_later.contains(a));
    for (QWidget* wdg : documentWidgets)
        wdg->setEnabled(anySheet);
}
