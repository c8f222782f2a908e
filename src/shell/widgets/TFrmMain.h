#pragma once

#include "shell/RecentFiles.h"
#include "sheet/widgets/SheetHost.h"

#include <QMainWindow>
#include <QPointer>

#include <memory>

class AppSettings;
class FormatBar;
class MainCommands;
class MainStatusBar;
class QMdiArea;
class QMdiSubWindow;
class SteelLibrary;
class TFrmChild;
class ToolBarCustomise;
#include "sheet/widgets/FindDialog.h"

// The program's frame: menus, bars, status bar and the sheet windows inside it.
class TFrmMain : public QMainWindow, public SheetHost {
    Q_OBJECT
public:
    explicit TFrmMain(QWidget* parent = nullptr);
    ~TFrmMain() override;

    MainCommands& commands() const { return *m_cmd; }
    AppSettings& settings() const { return *m_settings; }
    // GcData.XML, one copy for the library window, every sheet's picker and the entry dialog.
    SteelLibrary& steelLibrary() const { return *m_steel; }
    FormatBar& formatBar() const { return *m_formatBar; }
    ToolBarCustomise& toolBarCustomise() const { return *m_customise; }
    MainStatusBar* statusPanels() const { return m_status; }
    QMdiArea* mdiArea() const { return m_mdi; }
    TRecentFiles& recentFiles() { return m_recent; }

    // The active sheet window, or null.
    TFrmChild* activeChild() const;
    QList<TFrmChild*> sheetWindows() const;

    // The document named on the command line, opened when the window is first shown.
    void setCommandLineDocument(const QString& path) { m_commandLine = path; }
    TFrmChild* OpenDocument(const QString& path, bool makeBackup);
    TFrmChild* findOpen(const QString& path) const;
    void UpdateDocumentCommands();

    // SheetHost
    void setStatusPanel(int panel, const QString& text) override;
    void ShowProgressSweep(int milliseconds) override;
    void showStatus(const QString& text) override;
    void showProgress(int maximum) override;
    void setProgress(int value) override;
    void hideProgress() override;

    void openRecentFile(const QString& path);
    void activateOpenFile(const QString& path);
    void FindInSheet(const QString& text);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void FormCreate();
    // The format bar's font boxes while no sheet is open.
    void showOptionFont();
    void FormShow();
    void updateCaption();
    TFrmChild* createChild();
    void connectCommands();
    void rebuildRecentMenu();
    void rebuildWindowMenu();
    void onChildDestroyed(const QString& path);

    void ActionNewFileExecute();
    void ActionOpenFileExecute();
    void ActionSaveFileExecute();
    void MenSaveFileasClick();
    void ActionRefurbishExecute();
    void setCatalogue(bool open);

    AppSettings* m_settings;
    // Shared with the sheet windows, which the base destructor closes after this one's members.
    std::shared_ptr<SteelLibrary> m_steel;
    MainCommands* m_cmd;
    FormatBar* m_formatBar;
    MainStatusBar* m_status;
    ToolBarCustomise* m_customise;
    QMdiArea* m_mdi;
    TRecentFiles m_recent;
    QPointer<FindDialog> m_find;
    QList<QAction*> m_mruActions;
    QList<QAction*> m_windowActions;
    QString m_commandLine;
    bool m_shownOnce = false;
};
