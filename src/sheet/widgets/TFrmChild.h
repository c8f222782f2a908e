#pragma once

#include "platform/grid/DataGrid.h"
#include "platform/grid/GridHistory.h"
#include "sheet/TSheetCalc.h"
#include "steel/SteelLibrary.h"

#include <QMessageBox>
#include <QPoint>
#include <QTimer>
#include <QWidget>

#include <memory>

class AppSettings;
class CataloguePanel;
class GridTableModel;
class GridView;
class PageControlHint;
class QSplitter;
class SheetEditor;
class SheetHost;

// One open document: the sheet grid with its view, the hidden print grid, the
// recalculation and the undo history. The window's title is the document's full path.
class TFrmChild : public QWidget {
    Q_OBJECT
public:
    enum class SaveResult { Saved, Failed, Cancelled };

    // The settings give the new sheet its row height, font and auto-completion, and the
    // colours, auto-save and backups from then on; they must outlive the window.
    // `steel` is the program's library, shared by every sheet window and the library window.
    TFrmChild(SheetHost* host, const AppSettings& settings, std::shared_ptr<SteelLibrary> steel,
              QWidget* parent = nullptr);
    ~TFrmChild() override;

    // The status bar's position text of a cell.
    static QString positionText(int col, int row);

    grid::DataGrid& EGrid() { return m_grid; }
    grid::DataGrid& GridPrint() { return m_print; }
    GridView* view() const { return m_view; }
    GridTableModel* model() const { return m_model; }
    SheetEditor& editor() { return *m_editor; }
    grid::GridHistory& history() { return m_history; }
    TSheetCalc& calc() { return m_calc; }
    // The program's options, also the screen height popups of the sheet place themselves by.
    const AppSettings& settings() const { return m_settings; }
    // The program's steel library, which the picker lists and adds to.
    SteelLibrary& steelLibrary() { return *m_steel; }
    PageControlHint* picker() const { return m_picker; }

    QString path() const { return windowTitle(); }
    void setPath(const QString& path) { setWindowTitle(path); }

    // A new document's sheet, not yet on disk.
    void newDocument(const QString& path);
    // Reads the document; false with the reason when it could not be read at all.
    // A document read with damage opens, remembers that and keeps `message`.
    bool loadDocument(const QString& path, QString* message);
    bool loadDamaged() const { return m_damaged; }

    // Save as the Save command does: write, backup copy, sweep. On failure `error` says why
    // and the file on disk is the previous version.
    SaveResult save(QString* error);
    SaveResult saveAs(const QString& path, QString* error);
    void RefreshAll();
    // 查找: searches on from the current cell; a search that follows its own hit goes on behind it.
    bool findNext(const QString& text);

    // The close question alone (Yes, No or Cancel): nothing is saved or closed yet, so the
    // program's exit can ask every window before it closes any.
    QMessageBox::StandardButton askToClose();
    // What Yes does before the window closes: the save, with its failure reported.
    bool saveBeforeClose();
    // Closes without asking again, the question having been answered.
    bool closeAnswered();

    bool catalogueOpen() const;
    void setCatalogueOpen(bool open);
    CataloguePanel* cataloguePanel() const { return m_leftPanel; }
    // Builds the catalogue afresh from the rows; after every load and on the panel's button,
    // never on its own after edits.
    void RebuildCatalogue();
    // A catalogue node's row: the member name column of that row becomes current and the
    // row the top one on screen. A row no longer in the sheet does nothing.
    void cxTreeIndexDblClick(int row);
    // A resource entry: its text goes after the current cell's text, one undo step.
    void TreeViewSourceDblClick(const QString& text);

    // The auto-save timer's interval, 0 when it is not running.
    int autoSaveInterval() const { return m_autoSave.isActive() ? m_autoSave.interval() : 0; }
    void TimerAutoSaveTimer();

Q_SIGNALS:
    void currentCellChanged(int col, int row);
    void catalogueToggled(bool open);
    void contextMenuRequested(const QPoint& globalPos);
    // From the destructor: the document's window is gone.
    void documentClosed(const QString& path);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool writeFile(const QString& path, QString* error);
    bool confirmOverwriteDamaged(const QString& path);
    void onCurrentCellChanged(int col, int row);
    void onMouseSelection();
    void setupGrids();

    SheetHost* m_host;
    const AppSettings& m_settings;
    grid::DataGrid m_grid;
    grid::DataGrid m_print;
    TSheetCalc m_calc;
    grid::GridHistory m_history;
    GridTableModel* m_model;
    GridView* m_view;
    std::unique_ptr<SheetEditor> m_editor;
    std::shared_ptr<SteelLibrary> m_steel;
    PageControlHint* m_picker = nullptr;
    void loadResources();

    QSplitter* m_splitter;
    CataloguePanel* m_leftPanel;
    QTimer m_autoSave;
    bool m_shown = false;
    bool m_damaged = false;
    bool m_answered = false;
    QPoint m_findHit{-1, -1};
    QString m_damagedPath;
};
