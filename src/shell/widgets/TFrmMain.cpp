/*
 * Builds the program's main frame: a multiple-document area of sheet windows (TFrmChild) with the
 * command set, format bar, status bar and find dialog, and points the commands at whichever sheet
 * window is active. Documents come in through OpenDocument or ActionNewFileExecute, and both make
 * the window with createChild, so every window gets the same signal wiring. The recent-file list
 * m_recent records opened, renamed and closed paths and feeds the File and Window menus, which are
 * rebuilt each time they are about to show. Windows carrying the "closing" property are left out
 * by sheetWindows and activeChild, and closeEvent asks every window before any is saved.
 */
#include "shell/widgets/TFrmMain.h"

#include "platform/AppSettings.h"
#include "platform/DocumentBackup.h"
#include "platform/ProgramFolder.h"
#include "platform/Version.h"
#include "platform/widgets/CommandRegistry.h"
#include "platform/widgets/FileDialog.h"
#include "platform/widgets/GridView.h"
#include "platform/widgets/MessageBox.h"
#include "shell/DocumentIO.h"
#include "shell/FileAssociation.h"
#include "shell/widgets/FormatBar.h"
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
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QScreen>
#include <QToolBar>
#include <QUrl>

namespace {
// The bare caption; updateCaption appends the active document's title to it.
const QString kTitle = QStringLiteral("Varnek钢结构算量软件V" VARNEK_VERSION_TEXT);
const QString kServiceLine = QStringLiteral("技术支持：请联系您的软件供应商");
const QString kHomePage = QStringLiteral("https://varnek.example.org/");
} // namespace

TFrmMain::TFrmMain(QWidget* parent)
    : QMainWindow(parent)
{
    // Closing therefore hides the frame instead of deleting it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    QFont f(QStringLiteral("宋体"));
    f.setPointSize(9);
    setFont(f);
    m_mdi = new QMdiArea(this);
    m_mdi->setBackground(QColor(0x90, 0x99, 0xAE));
    m_mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(m_mdi);
    // Made after the document area, so the sheet windows, which keep a reference to it, are
    // gone before it.
    m_settings = new AppSettings(this);
    // Shared with each sheet window made in createChild, so the library lives as long as any
    // window that holds it.
    m_steel = std::make_shared<SteelLibrary>();
    // A damaged library simply lists nothing in the pickers; the library window tells why.
    m_steel->LoadSteelLibrary();
    // Order matters: FormatBar and ToolBarCustomise take the bars and actions that MainCommands
    // makes, and connectCommands and wireProviders use them as well.
    m_cmd = new MainCommands(this);
    m_formatBar = new FormatBar(this, *m_cmd, [this] { return activeChild(); });
    m_customise = new ToolBarCustomise({m_cmd->standardBar, m_cmd->formatBar, m_cmd->symbolBar}, this);
    m_status = new MainStatusBar(this);
    setStatusBar(m_status);
    m_find = new FindDialog(this);
    connect(m_find, &FindDialog::findRequested, this, &TFrmMain::FindInSheet);
    connectCommands();
    // The active window is passed as a function, not as a pointer, because it changes whenever
    // another sub-window is activated.
    m_cmd->wireProviders({this, m_mdi, m_settings, [this]() -> QWidget* { return activeChild(); }, m_steel.get()});
    // On each activation the caption, the command states, the catalogue check, the format bar and
    // the position panel are all redrawn from the newly active window.
    connect(m_mdi, &QMdiArea::subWindowActivated, this, [this] {
        updateCaption();
        UpdateDocumentCommands();
        if (TFrmChild* c = activeChild()) {
            m_cmd->catalogue->setChecked(c->catalogueOpen());
            m_formatBar->ShowCellFormat(c->EGrid().currentCol(), c->EGrid().currentRow());
            // The position is this window's; the statistics were of another window's selection.
            m_status->setPanelText(1, TFrmChild::positionText(c->EGrid().currentCol(), c->EGrid().currentRow()));
            m_status->setPanelText(3, QString());
        }
    });
    // An application-wide filter, so key presses in any widget of this frame, the sheet views
    // included, reach m_status->keyPressed; see eventFilter.
    qApp->installEventFilter(this);
    // Runs last, once every member it uses exists.
    FormCreate();
}

TFrmMain::~TFrmMain()
{
    // Removed first, so that no key event is routed to this object while its members are being
    // torn down.
    qApp->removeEventFilter(this);
    // Closing the documents below, in the base destructor, activates other windows; this
    // object is no main window any more by then.
    disconnect(m_mdi, nullptr, this, nullptr);
}

void TFrmMain::FormCreate()
{
    setWindowTitle(kTitle);
    UpdateDocumentCommands();
    // The same file is written back by SaveRecentFiles in closeEvent.
    m_recent.LoadRecentFiles(programFile(QStringLiteral("Info.SYS")));
    rebuildRecentMenu();
    m_settings->LoadOptions(programFile(QStringLiteral("Config.ini")));
    showOptionFont();
    // With no active sheet the format bar shows the option font, so an options change redraws it
    // only in that case.
    connect(m_settings, &AppSettings::changed, this, [this] {
        if (!activeChild())
            showOptionFont();
    });
    m_status->setPanelText(0, QStringLiteral("就绪..."));
    m_status->setPanelText(2, kServiceLine);
    if (QScreen* s = QGuiApplication::primaryScreen())
        m_settings->setScreenHeight(s->geometry().height());
}

void TFrmMain::showOptionFont()
{
    m_formatBar->ShowOptionFont(m_settings->options().FontName, m_settings->options().FontSize);
}

void TFrmMain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // showEvent fires on every show, including a restore after minimising; the flag makes FormShow
    // run once.
    if (!m_shownOnce) {
        m_shownOnce = true;
        FormShow();
    }
}

void TFrmMain::FormShow()
{
    // A file named on the command line opens without a backup; a path that is not an existing file
    // is skipped without a message.
    if (!m_commandLine.isEmpty() && QFileInfo(m_commandLine).isFile())
        OpenDocument(QFileInfo(m_commandLine).absoluteFilePath(), false);
    // The association check runs only when no package installed the program.
    if (!fileassoc::installedByPackage(QCoreApplication::applicationFilePath()))
        fileassoc::checkFileAssociation(QCoreApplication::applicationFilePath(), fileassoc::dataHome());
    UpdateDocumentCommands();
}

void TFrmMain::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    m_formatBar->placeBars();
}

void TFrmMain::contextMenuEvent(QContextMenuEvent* event)
{
    // Only the toolbars have a popup; the menu bar and the rest of the frame have none.
    QWidget* w = childAt(event->pos());
    // Climbs from the clicked widget to its toolbar; a click on the menu bar climbs up to this
    // window, finds no toolbar, and the event is ignored.
    while (w && w != this && !qobject_cast<QToolBar*>(w))
        w = w->parentWidget();
    auto* bar = qobject_cast<QToolBar*>(w);
    QMenu* menu = bar ? m_customise->createMenu(bar, this) : nullptr;
    if (!menu) {
        event->ignore();
        return;
    }
    // Each popup builds a new menu, so each one is deleted when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void TFrmMain::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // Regaining activation refreshes the command states, since dialogs or other windows may have
    // changed the documents in between.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        UpdateDocumentCommands();
}

bool TFrmMain::eventFilter(QObject* watched, QEvent* event)
{
    // Only the first press of a held key counts, and only for widgets whose top level is this
    // frame; a dialog is its own top level, so its keys are left out.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        const auto* ke = static_cast<QKeyEvent*>(event);
        if (!ke->isAutoRepeat() && static_cast<QWidget*>(watched)->window() == this)
            m_status->keyPressed(ke->key(), ke->nativeModifiers());
    }
    // The event is never consumed; it still goes on to its target.
    return QMainWindow::eventFilter(watched, event);
}

QList<TFrmChild*> TFrmMain::sheetWindows() const
{
    QList<TFrmChild*> out;
    // Creation order gives a stable order for closeEvent's questions; windows marked "closing" are
    // skipped.
    for (QMdiSubWindow* sub : m_mdi->subWindowList(QMdiArea::CreationOrder))
        if (auto* c = qobject_cast<TFrmChild*>(sub->widget()); c && !c->property("closing").toBool())
            out.append(c);
    return out;
}

TFrmChild* TFrmMain::activeChild() const
{
    QMdiSubWindow* sub = m_mdi->currentSubWindow();
    auto* c = sub ? qobject_cast<TFrmChild*>(sub->widget()) : nullptr;
    // A window that is being closed counts as no active window, so commands issued meanwhile do
    // nothing.
    return c && !c->property("closing").toBool() ? c : nullptr;
}

TFrmChild* TFrmMain::findOpen(const QString& path) const
{
    // Paths are compared as exact strings, which is why callers make them absolute first.
    for (TFrmChild* c : sheetWindows())
        if (c->path() == path)
            return c;
    return nullptr;
}

void TFrmMain::updateCaption()
{
    // As a multiple-document frame shows it: the active document's path after the title.
    QMdiSubWindow* sub = m_mdi->currentSubWindow();
    // For example, an active window titled /home/u/a gives the caption "<title> - [/home/u/a]";
    // with no window the bare title is shown.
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
    auto* child = new TFrmChild(this, *m_settings, m_steel);
    QMdiSubWindow* sub = m_mdi->addSubWindow(child);
    // The sub-window is deleted when it closes, taking the sheet window with it.
    sub->setAttribute(Qt::WA_DeleteOnClose);
    connect(child, &TFrmChild::currentCellChanged, m_formatBar, &FormatBar::ShowCellFormat);
    connect(child, &TFrmChild::catalogueToggled, this, [this, child](bool open) {
        if (child == activeChild())
            m_cmd->catalogue->setChecked(open);
    });
    connect(child, &TFrmChild::contextMenuRequested, this, [this](const QPoint& pos) { m_cmd->gridPopup->popup(pos); });
    // Queued, so onChildDestroyed runs from the event loop after the closing code has returned,
    // not inside it.
    connect(child, &TFrmChild::documentClosed, this, &TFrmMain::onChildDestroyed, Qt::QueuedConnection);
    connect(child, &QWidget::windowTitleChanged, sub, &QWidget::setWindowTitle);
    // After the frame's own title handling, so Save As shows the new path alone at once.
    connect(child, &QWidget::windowTitleChanged, this, [this, sub] {
        // Only the active window's title goes into the frame's caption.
        if (sub == m_mdi->currentSubWindow())
            updateCaption();
    });
    return child;
}

void TFrmMain::onChildDestroyed(const QString& path)
{
    // The path leaves the Window menu's list; the recent list keeps it.
    m_recent.removeOpenFile(path);
    UpdateDocumentCommands();
    // With the last window gone, the format bar goes back to showing the option font.
    if (sheetWindows().isEmpty()) {
        // Nothing is left for the position and the statistics to describe.
        m_status->setPanelText(1, QString());
        m_status->setPanelText(3, QString());
        showOptionFont();
    }
}

TFrmChild* TFrmMain::OpenDocument(const QString& path, bool makeBackup)
{
    TFrmChild* child = createChild();
    QString message;
    if (!child->loadDocument(path, &message)) {
        // A window over a sheet that could not be read would save an empty sheet over the file.
        child->setProperty("closing", true);
        // The "closing" mark keeps sheetWindows and activeChild from returning the window until
        // deleteLater removes it.
        m_mdi->removeSubWindow(child->parentWidget());
        child->parentWidget()->deleteLater();
        // The reader's message names the file and says it could not be opened; once is enough.
        MessageBox::error(this, message);
        return nullptr;
    }
    child->parentWidget()->setWindowTitle(path);
    child->showMaximized();
    child->view()->setFocus();
    UpdateDocumentCommands();
    // A sheet that loaded only in part stays open, but the user is told; the reader's message is
    // shown when it gave one.
    if (child->loadDamaged())
        MessageBox::error(this, message.isEmpty() ? QStringLiteral("读取记录失败. 文件无效") : message);
    m_recent.AddRecentFile(path);
    // A backup is made only when the caller asks for one and the CreateBak option is on; a
    // command-line open passes false.
    if (makeBackup && m_settings->options().CreateBak)
        backup::BackupDocument(path, programFolder(), QDateTime::currentDateTime());
    ShowProgressSweep(300);
    return child;
}

void TFrmMain::ActionNewFileExecute()
{
    // A new sheet needs its file name up front: the save dialog picks it, starting in the FilePath
    // option, and Cancel, which returns an empty path, creates nothing.
    const QString path = FileDialog::getSaveFileName(this, QStringLiteral("新建"), m_settings->options().FilePath, docio::saveFilter(),
                                                     docio::documentSuffix());
    if (path.isEmpty())
        return;
    TFrmChild* child = createChild();
    // The title and the recent list take child->path(), the path the window now holds.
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
    const QString chosen = FileDialog::getOpenFileName(this, QStringLiteral("打开"), m_settings->options().FilePath, docio::openFilter());
    if (chosen.isEmpty())
        return;
    const QString path = QFileInfo(chosen).absoluteFilePath();
    // A file already open is only activated, so the same file never gets two windows.
    if (TFrmChild* open = findOpen(path)) {
        m_mdi->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(open->parentWidget()));
        MessageBox::info(this, QStringLiteral("此文件当前已打开,已为你激活此文件的窗口"));
        return;
    }
    OpenDocument(path, true);
}

void TFrmMain::openRecentFile(const QString& path)
{
    // A listed file that has since vanished is reported and left in the list.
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
    // Only a failed save is reported; any other result needs no message here.
    if (c->save(&error) == TFrmChild::SaveResult::Failed)
        MessageBox::error(this, error);
}

void TFrmMain::MenSaveFileasClick()
{
    TFrmChild* c = activeChild();
    if (!c)
        return;
    // Unlike New and Open, the dialog starts in the program folder.
    const QString chosen = FileDialog::getSaveFileName(this, QStringLiteral("保存文件"), programFolder(), docio::saveFilter(),
                                                       docio::documentSuffix());
    if (chosen.isEmpty())
        return;
    const QString path = QFileInfo(chosen).absoluteFilePath();
    const QString old = c->path();
    QString error;
    const auto r = c->saveAs(path, &error);
    if (r == TFrmChild::SaveResult::Failed) {
        MessageBox::error(this, error);
        return;
    }
    // Any result other than Failed and Saved leaves the lists as they were.
    if (r != TFrmChild::SaveResult::Saved)
        return;
    // The open-file entry is renamed, so the Window menu lists the new path.
    m_recent.renameOpenFile(old, path);
    m_recent.AddRecentFile(path);
}

void TFrmMain::ActionRefurbishExecute()
{
    if (TFrmChild* c = activeChild())
        c->RefreshAll();
}

void TFrmMain::FindInSheet(const QString& text)
{
    TFrmChild* c = activeChild();
    // Whitespace-only text is ignored; when findNext finds nothing further, a completion message
    // is shown.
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
    // Deleting the old actions also takes them out of the menu before the list is rebuilt.
    for (QAction* a : m_mruActions)
        delete a;
    m_mruActions.clear();
    int n = 0;
    for (const QString& path : m_recent.recent()) {
        // ++n % 10 numbers the accelerators 1 to 9 and then 0, so the tenth entry gets &0 and an
        // eleventh would get &1 again.
        auto* a = new QAction(QStringLiteral("&%1 %2").arg(++n % 10).arg(path), m_cmd->fileMenu);
        connect(a, &QAction::triggered, this, [this, path] { openRecentFile(path); });
        // Each is inserted before the separator, so the entries keep list order above it.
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
        // The entry of the active window carries the check mark.
        a->setChecked(c && c->path() == path);
        connect(a, &QAction::triggered, this, [this, path] { activateOpenFile(path); });
        m_cmd->windowMenu->addAction(a);
        m_windowActions.append(a);
    }
}

// Commands ----------------------------------------------------------------------------

void TFrmMain::connectCommands()
{
    MainCommands& k = *m_cmd;
    // Wraps a command so that it runs only when a sheet window is active and acts on that window.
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
    connect(k.find, &QAction::triggered, this, [this] {
        if (!activeChild())
            return;
        m_find->showEmpty();
    });
    connect(k.catalogue, &QAction::toggled, this, &TFrmMain::setCatalogue);
    for (QAction* a : k.symbolActions) {
        onChild(a, [a](TFrmChild* c) {
            // Each symbol action carries its text in data() and, in the "caretBetween" property,
            // whether the caret should land between its parts.
            c->editor().InsertIntoCell(a->data().toString(), a->property("caretBetween").toBool());
        });
    }

    connect(k.homePage, &QAction::triggered, this, [] { QDesktopServices::openUrl(QUrl(kHomePage)); });

    // Both menus are rebuilt just before they open, so they always show the current lists.
    connect(k.fileMenu, &QMenu::aboutToShow, this, &TFrmMain::rebuildRecentMenu);
    connect(k.windowMenu, &QMenu::aboutToShow, this, &TFrmMain::rebuildWindowMenu);

    connect(k.memberDirectory, &MemberComboBox::aboutToShowPopup, this, [this] {
        // Refilled from the active sheet at each popup, so the list matches that sheet's current
        // members.
        m_cmd->memberDirectory->clear();
        if (TFrmChild* c = activeChild())
            m_cmd->memberDirectory->addItems(sheetedit::memberDirectory(c->EGrid()));
    });
    connect(k.memberDirectory, &QComboBox::activated, this, [this](int index) {
        TFrmChild* c = activeChild();
        if (!c || index < 0)
            return;
        const int row = sheetedit::memberDirectoryRow(c->EGrid(), m_cmd->memberDirectory->itemText(index));
        // Only rows above 0 are jumped to; the view takes the focus back either way, so typing
        // continues in the sheet.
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
    // The first Cancel stops the questions, and no window has been saved by then.
    for (TFrmChild* c : open) {
        const QMessageBox::StandardButton answer = c->askToClose();
        if (answer == QMessageBox::Cancel) {
            agreed = false;
            break;
        }
        if (answer == QMessageBox::Yes)
            toSave.append(c);
    }
    // Saving begins only after every window has answered, in the order asked.
    for (TFrmChild* c : toSave) {
        if (!agreed)
            break;
        agreed = c->saveBeforeClose();   // a failed save stops the exit
    }
    // With no sheet open there was nothing to ask, so the exit itself is confirmed.
    if (agreed && open.isEmpty()) {
        agreed = MessageBox::ask(this, QStringLiteral("提示"),
                                 QStringLiteral("你真的要退出\"Varnek钢结构算量软件\"吗？"), QMessageBox::Information,
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
            == QMessageBox::Yes;
    }
    // Written whatever the answer, so the list survives a cancelled exit as well.
    m_recent.SaveRecentFiles(programFile(QStringLiteral("Info.SYS")));
    // A refused or failed exit keeps every window, and the command states are refreshed.
    if (!agreed) {
        event->ignore();
        UpdateDocumentCommands();
        return;
    }
    // Reached only after every answer and every save went through, so no window closes on a
    // cancelled exit.
    for (TFrmChild* c : open)
        c->closeAnswered();
    if (m_find)
        m_find->close();
    event->accept();
}
