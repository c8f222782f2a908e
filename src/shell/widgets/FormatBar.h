#pragma once

#include <QObject>

#include <functional>

class MainCommands;
class QMainWindow;
class TFrmChild;

// The format bar's binding to the active sheet: it shows the font and alignment of the
// current cell and applies what the user picks to the selection. It also keeps the bar
// beside the standard bar while both fit on one row.
class FormatBar : public QObject {
    Q_OBJECT
public:
    FormatBar(QMainWindow* window, MainCommands& commands, std::function<TFrmChild*()> activeChild);

    void ShowCellFormat(int col, int row);
    // With no sheet open: the font a new setting of the sheet font would give.
    void ShowOptionFont(const QString& name, int points);
    // Call when the window's width changes.
    void placeBars();

private:
    void connectActions();
    void showFont(const QString& name, int points);

    QMainWindow* m_window;
    MainCommands& m_cmd;
    std::function<TFrmChild*()> m_activeChild;
    bool m_syncing = false;   // the bar is being set from the cell: nothing to apply
};
