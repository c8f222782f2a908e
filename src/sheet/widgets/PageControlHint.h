#pragma once

#include <QFrame>

class AppSettings;
class GridView;
class QListWidget;
class QLineEdit;
class QToolButton;
class SteelLibrary;

namespace grid {
class DataGrid;
class GridHistory;
}

// The steel picker of a sheet window: a code box and a list of library entries under the
// current cell of the type, specification and grade columns. Enter writes the entry into
// the row and moves on: type, specification, grade, then the length formula.
class PageControlHint : public QFrame {
    Q_OBJECT
public:
    PageControlHint(grid::DataGrid& grid, GridView* view, grid::GridHistory& history, SteelLibrary& lib,
                    const AppSettings& settings);

    QLineEdit* TxtGJID() const { return m_code; }
    QToolButton* BtnAddGc() const { return m_add; }
    QListWidget* ListBoxGJ() const { return m_list; }

    void ShowPickList(int kind);
    void FilterPickList(int kind, const QString& typed);
    // What the grid's current-cell change does to the popup: hide, place, fill and show.
    void cellChanged(int col, int row);
    // Hides the popup and gives the focus back to the grid, its current cell unchanged.
    void closePicker();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    int currentKind() const;
    QString rowSid() const;
    void fill(const QStringList& items);
    void enterCode();
    void enterListItem();
    void addEntry();
    void onFocusChanged(QWidget* old, QWidget* now);
    void followCell();
    void hidePopup();
    QPoint placeFor(const QRect& cell, int kind);

    grid::DataGrid& m_grid;
    GridView* m_view;
    grid::GridHistory& m_history;
    SteelLibrary& m_lib;
    const AppSettings& m_settings;
    QLineEdit* m_code;
    QToolButton* m_add;
    QListWidget* m_list;
    bool m_filling = false;
    bool m_adding = false;
    // The cell the open popup belongs to and where the popup sits relative to it.
    int m_cellCol = -1;
    int m_cellRow = -1;
    QPoint m_offset;
};
