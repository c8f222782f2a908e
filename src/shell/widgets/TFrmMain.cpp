#include "shell/widgets/TFrmMain.h"

#include "platform/ProgramFolder.h"
#include "platform/widgets/FileDialog.h"
#include "platform/widgets/GridTableModel.h"
#include "platform/widgets/GridView.h"
#include "platform/widgets/MessageBox.h"
#include "shell/AppOptions.h"
#include "shell/DocumentBackup.h"
#include "shell/DocumentIO.h"
#include "shell/FileAssociation.h"
#include "shell/widgets/MainCommands.h"
#include "shell/widgets/MainStatusBar.h"
#include "shell/widgets/ToolBarCustomise.h"
#include "sheet/SheetEditing.h"
#include "sheet/SheetLayout.h"
#include "sheet/widgets/FindDialog.h"
#include "sheet/widgets/SheetEditor.h"
#include "sheet/widgets/TFrmChild.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QDesktopServices>
#include <QFileInfo>
#include <QFontComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QScreen>
#include <QStyle>
#include <QToolBar>
#include <QUrl>

namespace {
const QString kTitle = QStringLiteral("Varnek钢结构算量软件V2.35");
const QString kServiceLine = QStringLiteral("技术支持：请联系您的软件供应商");
const QString kHomePage = QStringLiteral("https://varnek.example.org/");
} // namespace

TFrmMain::TFrmMain(QWidget* parent)
    : QMainWindow(parent)
{
    setAttribute(Qt::WA_DeleteOnClose, false);
    QFont f(QStringLiteral("宋体"));
    f.setPointSize(9);
    setFont(f);
    m_mdi = new QMdiArea(this);
    m_mdi->setBackground(QColor(0x90, 0x99, 0xAE));
    m_mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(m_mdi);
    m_cmd = new MainCommands(this);
    m_customise = new ToolBarCustomise({m_cmd->standardBar, m_cmd->formatBar, m_cmd->symbolBar}, this);
    m_status = new MainStatusBar(this);
    setStatusBar(m_status);
    m_find = new FindDialog(this);
    connect(m_find, &FindDialog::findRequested, this, &TFrmMain::FindInSheet);
    connectCommands();
    connectFormatBar();
    connect(m_mdi, &QMdiArea::subWindowActivated, this, [this] {
        updateCaption();
        UpdateDocumentCommands();
        if (TFrmChild* c = activeChild()) {
            m_cmd->catalogue->setChecked(c->catalogueOpen());
            ShowCellFormat(c->EGrid().currentCol(), c->EGrid().currentRow());
        }
    });
    qApp->installEventFilter(this);
    FormCreate();
}

TFrmMain::~TFrmMain()
{
    qApp->removeEventFilter(this);
}

void TFrmMain::FormCreate()
{
    setWindowTitle(kTitle);
    UpdateDocumentCommands();
    m_recent.LoadRecentFiles(programFile(QStringLiteral("Info.SYS")));
    rebuildRecentMenu();
    LoadOptions(AppOptions, programFile(QStringLiteral("Config.ini")));
    m_status->setPanelText(0, QStringLiteral("就绪..."));
    m_status->setPanelText(2, kServiceLine);
    if (QScreen* s = QGuiApplication::primaryScreen())
        ScreenHeight = s->geometry().height();
}

void TFrmMain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!m_shownOnce) {
        m_shownOnce = true;
        FormShow();
    }
}

void TFrmMain::FormShow()
{
    if (!m_commandLine.isEmpty() && QFileInfo(m_commandLine).isFile())
        OpenDocument(QFileInfo(m_commandLine).absoluteFilePath(), false);
    fileassoc::checkFileAssociation(QCoreApplication::applicationFilePath(), fileassoc::dataHome());
    UpdateDocumentCommands();
}

void TFrmMain::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    layoutToolBars();
}

void TFrmMain::layoutToolBars()
{
    // The format bar sits right of the standard bar while both fit on one row; on a narrow
    // screen it takes a row of its own instead of hiding buttons in the overflow.
    QToolBar* standard = m_cmd->standardBar;
    QToolBar* format = m_cmd->formatBar;
    const int handles = 2 * style()->pixelMetric(QStyle::PM_ToolBarHandleExtent) + 16;
    const bool fits = standard->sizeHint().width() + format->sizeHint().width() + handles <= width();
    const bool broken = toolBarBreak(format);
    if (fits && broken)
        removeToolBarBreak(format);
    else if (!fits && !broken)
        insertToolBarBreak(format);
}

void TFrmMain::contextMenuEvent(QContextMenuEvent* event)
{
    // Only the toolbars have a popup; the menu bar and the rest of the frame have none.
    QWidget* w = childAt(event->pos());
    while (w && w != this && !qobject_cast<QToolBar*>(w))
        w = w->parentWidget();
    auto* bar = qobject_cast<QToolBar*>(w);
    QMenu* menu = bar ? m_customise->createMenu(bar, this) : nullptr;
    if (!menu) {
        event->ignore();
        return;
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void TFrmMain::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        UpdateDocumentCommands();
}

bool TFrmMain::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        const auto* ke = static_cast<QKeyEvent*>(event);
        if (!ke->isAutoRepeat() && static_cast<QWidget*>(watched)->window() == this)
            m_status->keyPressed(ke->key(), ke->nativeModifiers());
    }
    return QMainWindow::eventFilter(watched, event);
}

QList<TFrmChild*> TFrmMain::sheetWindows() const
{
    QList<TFrmChild*> out;
    for (QMdiSubWindow* sub : m_mdi->subWindowList(QMdiArea::CreationOrder))
        if (auto* c = qobject_cast<TFrmChild*>(sub->widget()); c && !c->property("closing").toBool())
            out.append(c);
    return out;
}

TFrmChild* TFrmMain::activeChild() const
{
    QMdiSubWindow* sub = m_mdi->currentSubWindow();
    auto* c = sub ? qobject_cast<TFrmChild*>(sub->widget()) : nullptr;
    return c && !c->property("closing").toBool() ? c : nullptr;
}

TFrmChild* TFrmMain::findOpen(const QString& path) const
{
    for (TFrmChild* c : sheetWindows())
        if (c->path() == path)
            return c;
    return nullptr;
}

void TFrmMain::updateCaption()
{
    // As a multiple-document frame shows it: the active document's path after the title.
    QMdiSubWindow* sub = m_mdi->currentSubWindow();
    setWindowTitle(sub ? kTitle + QStringLiteral(" - [") + sub->windowTitle() + u']' : kTitle);
}

void TFrmMain::UpdateDocumentCommands()
{
    m_cmd->UpdateDocumentCommands(!sheetWindows().isEmpty());
}

// SheetHost ------------------------------------------------------------------------

void TFrmMain::setStatusPanel(int panel, const QString& text)
{
    m_status->setPanelText(panel, text);
}

void TFrmMain::ShowProgressSweep(int milliseconds)
{
    m_status->ShowProgressSweep(milliseconds);
}

void TFrmMain::showStatus(const QString& text)
{
    m_status->setPanelText(0, text);
    m_status->repaint();
}

void TFrmMain::showProgress(int maximum)
{
    m_status->showProgress(maximum);
}

void TFrmMain::setProgress(int value)
{
    m_status->setProgress(value);
}

void TFrmMain::hideProgress()
{
    m_status->hideProgress();
}

// Documents --------------------------------------------------------------------------

TFrmChild* TFrmMain::createChild()
{
    auto* child = new TFrmChild(this);
    QMdiSubWindow* sub = m_mdi->addSubWindow(child);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    connect(child, &TFrmChild::currentCellChanged, this, &TFrmMain::ShowCellFormat);
    connect(child, &TFrmChild::catalogueToggled, this, [this, child](bool open) {
        if (child == activeChild())
            m_cmd->catalogue->setChecked(open);
    });
    connect(child, &TFrmChild::contextMenuRequested, this, [this](const QPoint& pos) { m_cmd->gridPopup->popup(pos); });
    connect(child, &TFrmChild::documentClosed, this, &TFrmMain::onChildDestroyed, Qt::QueuedConnection);
    connect(child, &QWidget::windowTitleChanged, sub, &QWidget::setWindowTitle);
    // After the frame's own title handling, so Save As shows the new path alone at once.
    connect(child, &QWidget::windowTitleChanged, this, [this, sub] {
        if (sub == m_mdi->currentSubWindow())
            updateCaption();
    });
    return child;
}

void TFrmMain::onChildDestroyed(const QString& path)
{
    m_recent.removeOpenFile(path);
    UpdateDocumentCommands();
    if (sheetWindows().isEmpty()) {
        // Nothing is left for the position and the statistics to describe.
        m_status->setPanelText(1, QString());
        m_status->setPanelText(3, QString());
    }
}

TFrmChild* TFrmMain::OpenDocument(const QString& path, bool makeBackup)
{
    TFrmChild* child = createChild();
    QString message;
    if (!child->loadDocument(path, &message)) {
        // A window over a sheet that could not be read would save an empty sheet over the file.
        child->setProperty("closing", true);
        m_mdi->removeSubWindow(child->parentWidget());
        child->parentWidget()->deleteLater();
        MessageBox::error(this, QStringLiteral("打开文件失败：\n\n%1\n\n%2").arg(path, message));
        return nullptr;
    }
    child->parentWidget()->setWindowTitle(path);
    child->showMaximized();
    child->view()->setFocus();
    UpdateDocumentCommands();
    if (child->loadDamaged())
        MessageBox::error(this, message.isEmpty() ? QStringLiteral("读取记录失败. 文件无效") : message);
    m_recent.AddRecentFile(path);
    if (makeBackup && AppOptions.CreateBak)
        backup::BackupDocument(path, programFolder(), QDateTime::currentDateTime());
    ShowProgressSweep(300);
    return child;
}

void TFrmMain::ActionNewFileExecute()
{
    const QString path = FileDialog::getSaveFileName(this, QStringLiteral("新建"), AppOptions.FilePath, docio::saveFilter(),
                                                     docio::documentSuffix());
    if (path.isEmpty())
        return;
    TFrmChild* child = createChild();
    child->newDocument(QFileInfo(path).absoluteFilePath());
    child->parentWidget()->setWindowTitle(child->path());
    child->showMaximized();
    child->view()->setFocus();
    UpdateDocumentCommands();
    m_recent.AddRecentFile(child->path());
    ShowProgressSweep(300);
}

void TFrmMain::ActionOpenFileExecute()
{
    const QString chosen = FileDialog::getOpenFileName(this, QStringLiteral("打开"), AppOptions.FilePath, docio::openFilter());
    if (chosen.isEmpty())
        return;
    const QString path = QFileInfo(chosen).absoluteFilePath();
    if (TFrmChild* open = findOpen(path)) {
        m_mdi->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(open->parentWidget()));
        MessageBox::info(this, QStringLiteral("此文件当前已打开,已为你激活此文件的窗口"));
        return;
    }
    OpenDocument(path, true);
}

void TFrmMain::openRecentFile(const QString& path)
{
    if (!QFileInfo(path).isFile()) {
        MessageBox::error(this,
                          QStringLiteral("文件：\n\r") + path + QStringLiteral("\n\r") + QStringLiteral("文件不存在,请重新检查后再试？"),
                          QStringLiteral("询问"));
        return;
    }
    if (TFrmChild* open = findOpen(path)) {
        m_mdi->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(open->parentWidget()));
        MessageBox::info(this, QStringLiteral("此文件当前已打开,已为你激活此文件的窗口"));
        return;
    }
    OpenDocument(path, true);
}

void TFrmMain::activateOpenFile(const QString& path)
{
    if (TFrmChild* open = findOpen(path))
        m_mdi->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(open->parentWidget()));
}

void TFrmMain::ActionSaveFileExecute()
{
    TFrmChild* c = activeChild();
    if (!c)
        return;
    QString error;
    if (c->save(&error) == TFrmChild::SaveResult::Failed)
        MessageBox::error(this, QStringLiteral("保存文件失败：\n\n%1\n\n%2").arg(c->path(), error));
}

void TFrmMain::MenSaveFileasClick()
{
    TFrmChild* c = activeChild();
    if (!c)
        return;
    const QString chosen = FileDialog::getSaveFileName(this, QStringLiteral("保存文件"), programFolder(), docio::saveFilter(),
                                                       docio::documentSuffix());
    if (chosen.isEmpty())
        return;
    const QString path = QFileInfo(chosen).absoluteFilePath();
    const QString old = c->path();
    QString error;
    const auto r = c->saveAs(path, &error);
    if (r == TFrmChild::SaveResult::Failed) {
        MessageBox::error(this, QStringLiteral("保存文件失败：\n\n%1\n\n%2").arg(path, error));
        return;
    }
    if (r != TFrmChild::SaveResult::Saved)
        return;
    m_recent.renameOpenFile(old, path);
    m_recent.AddRecentFile(path);
}

void TFrmMain::ActionRefurbishExecute()
{
    if (TFrmChild* c = activeChild())
        c->RefreshAll();
}

void TFrmMain::deleteRowsAsked()
{
    TFrmChild* c = activeChild();
    if (!c)
        return;
    if (MessageBox::ask(this, QStringLiteral("提示"), QStringLiteral("你真的要删除当前选择的所有行吗?"),
                        QMessageBox::Information, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        == QMessageBox::Yes)
        c->editor().deleteRows();
}

void TFrmMain::FindInSheet(const QString& text)
{
    TFrmChild* c = activeChild();
    if (!c || text.trimmed().isEmpty())
        return;
    if (!c->findNext(text))
        MessageBox::info(this, QStringLiteral("查找完毕!"));
}

void TFrmMain::setCatalogue(bool open)
{
    if (TFrmChild* c = activeChild())
        c->setCatalogueOpen(open);
}

// Menus that change with the lists ------------------------------------------------------

void TFrmMain::rebuildRecentMenu()
{
    for (QAction* a : m_mruActions)
        delete a;
    m_mruActions.clear();
    int n = 0;
    for (const QString& path : m_recent.recent()) {
        auto* a = new QAction(QStringLiteral("&%1 %2").arg(++n % 10).arg(path), m_cmd->fileMenu);
        connect(a, &QAction::triggered, this, [this, path] { openRecentFile(path); });
        m_cmd->fileMenu->insertAction(m_cmd->mruSeparator, a);
        m_mruActions.append(a);
    }
}

void TFrmMain::rebuildWindowMenu()
{
    for (QAction* a : m_windowActions)
        delete a;
    m_windowActions.clear();
    for (const QString& path : m_recent.openFiles()) {
        auto* a = new QAction(path, m_cmd->windowMenu);
        a->setCheckable(true);
        TFrmChild* c = activeChild();
        a->setChecked(c && c->path() == path);
        connect(a, &QAction::triggered, this, [this, path] { activateOpenFile(path); });
        m_cmd->windowMenu->addAction(a);
        m_windowActions.append(a);
    }
}

// Cell format binding -------------------------------------------------------------------

void TFrmMain::ShowCellFormat(int col, int row)
{
    TFrmChild* c = activeChild();
    if (!c)
        return;
    const grid::DataGrid& g = c->EGrid();
    const grid::GridStyle& s = g.style(g.cellStyle(col, row));
    m_syncingFormat = true;
    const grid::GridFont f = g.cellFont(col, row);
    m_cmd->fontName->setCurrentFont(QFont(f.name));
    m_cmd->fontName->setEditText(f.name);
    m_cmd->fontSize->setCurrentText(QString::number(SheetEditor::fontPoints(f)));
    m_cmd->bold->setChecked(f.styleBits & grid::fsBold);
    m_cmd->italic->setChecked(f.styleBits & grid::fsItalic);
    m_cmd->underline->setChecked(f.styleBits & grid::fsUnderline);
    grid::HAlign a = s.hAlign;
    if (a == grid::HAlign::Left || a == grid::HAlign::Center || a == grid::HAlign::Right) {
        m_cmd->alignLeft->setChecked(a == grid::HAlign::Left);
        m_cmd->alignCenter->setChecked(a == grid::HAlign::Center);
        m_cmd->alignRight->setChecked(a == grid::HAlign::Right);
    }
    m_syncingFormat = false;
}

void TFrmMain::connectFormatBar()
{
    auto align = [this](QAction* pressed, grid::HAlign a) {
        connect(pressed, &QAction::triggered, this, [this, pressed, a] {
            if (m_syncingFormat)
                return;
            for (QAction* x : {m_cmd->alignLeft, m_cmd->alignCenter, m_cmd->alignRight})
                x->setChecked(x == pressed);
            if (TFrmChild* c = activeChild())
                c->editor().setAlignment(a);
        });
    };
    align(m_cmd->alignLeft, grid::HAlign::Left);
    align(m_cmd->alignCenter, grid::HAlign::Center);
    align(m_cmd->alignRight, grid::HAlign::Right);
    connect(m_cmd->fillColor, &QAction::triggered, this, [this] {
        TFrmChild* c = activeChild();
        if (!c)
            return;
        const QColor col = FileDialog::getColor(this, Qt::white);
        if (col.isValid())
            c->editor().setBackground(GridTableModel::fromQColor(col));
    });
    connect(m_cmd->fontColor, &QAction::triggered, this, [this] {
        TFrmChild* c = activeChild();
        if (!c)
            return;
        const QColor col = FileDialog::getColor(this, Qt::black);
        if (col.isValid())
            c->editor().setFontColor(GridTableModel::fromQColor(col));
    });
    for (QAction* a : {m_cmd->bold, m_cmd->italic, m_cmd->underline}) {
        connect(a, &QAction::triggered, this, [this] {
            TFrmChild* c = activeChild();
            if (!c || m_syncingFormat)
                return;
            quint16 bits = 0;
            if (m_cmd->bold->isChecked())
                bits |= grid::fsBold;
            if (m_cmd->italic->isChecked())
                bits |= grid::fsItalic;
            if (m_cmd->underline->isChecked())
                bits |= grid::fsUnderline;
            c->editor().ApplyFontStyle(bits);
        });
    }
    connect(m_cmd->fontName, &QComboBox::activated, this, [this] {
        if (TFrmChild* c = activeChild(); c && !m_syncingFormat)
            c->editor().setFontName(m_cmd->fontName->currentText());
    });
    auto applySize = [this] {
        if (TFrmChild* c = activeChild(); c && !m_syncingFormat)
            c->editor().setFontSize(m_cmd->fontSize->currentText().trimmed().toInt());
    };
    connect(m_cmd->fontSize, &QComboBox::activated, this, applySize);
    connect(m_cmd->fontSize->lineEdit(), &QLineEdit::returnPressed, this, applySize);
}

// Commands ----------------------------------------------------------------------------

void TFrmMain::connectCommands()
{
    MainCommands& k = *m_cmd;
    auto onChild = [this](QAction* a, auto fn) {
        connect(a, &QAction::triggered, this, [this, fn] {
            if (TFrmChild* c = activeChild())
                fn(c);
        });
    };
    connect(k.newFile, &QAction::triggered, this, &TFrmMain::ActionNewFileExecute);
    connect(k.openFile, &QAction::triggered, this, &TFrmMain::ActionOpenFileExecute);
    connect(k.saveFile, &QAction::triggered, this, &TFrmMain::ActionSaveFileExecute);
    connect(k.saveFileAs, &QAction::triggered, this, &TFrmMain::MenSaveFileasClick);
    connect(k.closeFile, &QAction::triggered, this, [this] {
        if (QMdiSubWindow* sub = m_mdi->currentSubWindow())
            sub->close();
    });
    connect(k.exit, &QAction::triggered, this, &QWidget::close);
    connect(k.refresh, &QAction::triggered, this, &TFrmMain::ActionRefurbishExecute);
    onChild(k.undo, [](TFrmChild* c) { c->editor().undo(); });
    onChild(k.redo, [](TFrmChild* c) { c->editor().redo(); });
    onChild(k.cut, [](TFrmChild* c) { c->editor().cut(); });
    onChild(k.copy, [](TFrmChild* c) { c->editor().copy(); });
    onChild(k.paste, [](TFrmChild* c) { c->editor().paste(); });
    onChild(k.addRow, [](TFrmChild* c) { c->editor().addRow(); });
    onChild(k.insertRow, [](TFrmChild* c) { c->editor().insertRow(); });
    connect(k.deleteRow, &QAction::triggered, this, &TFrmMain::deleteRowsAsked);
    onChild(k.clear, [](TFrmChild* c) { c->editor().clear(); });
    onChild(k.insertMemberRow, [](TFrmChild* c) { c->editor().insertMarkerRows(kMemberMarker.toString()); });
    onChild(k.insertSummaryRow, [](TFrmChild* c) { c->editor().insertMarkerRows(kSummaryMarker.toString()); });
    connect(k.find, &QAction::triggered, this, [this] {
        if (!activeChild())
            return;
        m_find->showEmpty();
    });
    connect(k.catalogue, &QAction::toggled, this, &TFrmMain::setCatalogue);
    onChild(k.keyF5, [](TFrmChild* c) { c->editor().InsertIntoCell(QStringLiteral("()"), true); });
    onChild(k.keyF6, [](TFrmChild* c) { c->editor().WrapCellText(QStringLiteral("("), QStringLiteral(")")); });
    onChild(k.keyF8, [](TFrmChild* c) { c->editor().WrapCellText(QStringLiteral("["), QStringLiteral("]")); });
    for (QAction* a : k.symbolActions) {
        onChild(a, [a](TFrmChild* c) {
            c->editor().InsertIntoCell(a->data().toString(), a->property("caretBetween").toBool());
        });
    }

    connect(k.tileHorizontal, &QAction::triggered, this, [this] {
        // Side by side in rows: each window as wide as the area.
        const auto subs = m_mdi->subWindowList();
        if (subs.isEmpty())
            return;
        const int h = m_mdi->viewport()->height() / int(subs.size());
        int y = 0;
        for (QMdiSubWindow* s : subs) {
            s->showNormal();
            s->setGeometry(0, y, m_mdi->viewport()->width(), h);
            y += h;
        }
    });
    connect(k.tileVertical, &QAction::triggered, this, [this] {
        const auto subs = m_mdi->subWindowList();
        if (subs.isEmpty())
            return;
        const int w = m_mdi->viewport()->width() / int(subs.size());
        int x = 0;
        for (QMdiSubWindow* s : subs) {
            s->showNormal();
            s->setGeometry(x, 0, w, m_mdi->viewport()->height());
            x += w;
        }
    });
    connect(k.cascade, &QAction::triggered, m_mdi, &QMdiArea::cascadeSubWindows);
    connect(k.arrangeIcons, &QAction::triggered, this, [this] {
        // Minimised windows in a row along the bottom of the area.
        int x = 0;
        for (QMdiSubWindow* s : m_mdi->subWindowList()) {
            if (!s->isMinimized())
                continue;
            s->move(x, m_mdi->viewport()->height() - s->height());
            x += s->width();
        }
    });
    connect(k.homePage, &QAction::triggered, this, [] { QDesktopServices::openUrl(QUrl(kHomePage)); });

    connect(k.fileMenu, &QMenu::aboutToShow, this, &TFrmMain::rebuildRecentMenu);
    connect(k.windowMenu, &QMenu::aboutToShow, this, &TFrmMain::rebuildWindowMenu);

    connect(k.memberDirectory, &MemberComboBox::aboutToShowPopup, this, [this] {
        m_cmd->memberDirectory->clear();
        if (TFrmChild* c = activeChild())
            m_cmd->memberDirectory->addItems(sheetedit::memberDirectory(c->EGrid()));
    });
    connect(k.memberDirectory, &QComboBox::activated, this, [this](int index) {
        TFrmChild* c = activeChild();
        if (!c || index < 0)
            return;
        const int row = sheetedit::memberDirectoryRow(c->EGrid(), m_cmd->memberDirectory->itemText(index));
        if (row > 0)
            c->view()->goToCell(scMemberName, row, true);
        c->view()->setFocus();
    });
}

// Shutdown ------------------------------------------------------------------------------

void TFrmMain::closeEvent(QCloseEvent* event)
{
    // Every window answers before any is saved or closed: a Cancel on the last one must
    // leave all of them as they were.
    const QList<TFrmChild*> open = sheetWindows();
    bool agreed = true;
    QList<TFrmChild*> toSave;
    for (TFrmChild* c : open) {
        const QMessageBox::StandardButton answer = c->askToClose();
        if (answer == QMessageBox::Cancel) {
            agreed = false;
            break;
        }
        if (answer == QMessageBox::Yes)
            toSave.append(c);
    }
    for (TFrmChild* c : toSave) {
        if (!agreed)
            break;
        agreed = c->saveBeforeClose();   // a failed save stops the exit
    }
    if (agreed && open.isEmpty()) {
        agreed = MessageBox::ask(this, QStringLiteral("提示"),
                                 QStringLiteral("你真的要退出\"Varnek钢结构算量软件\"吗？"), QMessageBox::Information,
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
            == QMessageBox::Yes;
    }
    // Written whatever the answer, so the list survives a cancelled exit as well.
    m_recent.SaveRecentFiles(programFile(QStringLiteral("Info.SYS")));
    if (!agreed) {
        event->ignore();
        UpdateDocumentCommands();
        return;
    }
    for (TFrmChild* c : open)
        c->closeAnswered();
    if (m_find)
        m_find->close();
    event->accept();
}
