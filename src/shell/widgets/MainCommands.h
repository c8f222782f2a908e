#pragma once

#include <QComboBox>
#include <QList>
#include <QObject>

class QAction;
class QFontComboBox;
class QMainWindow;
class QMenu;
class QToolBar;

// The member directory box: its entries are rebuilt each time it drops down.
class MemberComboBox : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;
    void showPopup() override
    {
        Q_EMIT aboutToShowPopup();
        QComboBox::showPopup();
    }
Q_SIGNALS:
    void aboutToShowPopup();
};

// Every command of the main window with its menus and bars. Commands whose windows do
// not exist yet are created disabled and stay so.
class MainCommands : public QObject {
    Q_OBJECT
public:
    explicit MainCommands(QMainWindow* window);

    // File
    QAction *newFile, *openFile, *closeFile, *saveFile, *saveFileAs, *exportExcel, *pageSetup, *printPreview, *print,
        *exit;
    // Edit
    QAction *undo, *redo, *cut, *copy, *paste, *addRow, *insertRow, *deleteRow, *clear, *refresh, *find,
        *configColumns, *catalogue, *steelTotal;
    // Tools, Data, Help
    QAction *unitWeight, *surfaceCalc, *surfaceLookup, *sectionLookup, *steelLibrary, *resourceLibrary, *options,
        *help, *homePage, *upgrade, *about;
    // Window
    QAction *tileHorizontal, *tileVertical, *cascade, *arrangeIcons;
    // Context menu only
    QAction *insertMemberRow, *insertSummaryRow, *changeColumnTitle, *areaFormula, *importExcel;
    // Keys without a button
    QAction *keyF5, *keyF6, *keyF8;
    // Format bar
    QFontComboBox* fontName;
    QComboBox* fontSize;
    QAction *bold, *italic, *underline, *alignLeft, *alignCenter, *alignRight, *fillColor, *fontColor;

    MemberComboBox* memberDirectory;
    QMenu* fileMenu;
    QMenu* windowMenu;
    QMenu* gridPopup;
    QAction* mruSeparator;      // the recent files are listed above it
    QAction* windowListSeparator;
    QToolBar *standardBar, *formatBar, *symbolBar;

    // Symbol bar: caption, inserted text, caret between.
    struct Symbol {
        QString caption;
        QString text;
        bool caretBetween;
    };
    static const QList<Symbol>& symbols();
    QList<QAction*> symbolActions;

    // The commands that need an open sheet.
    QList<QAction*> documentGroup;
    QList<QWidget*> documentWidgets;
    void UpdateDocumentCommands(bool anySheet);

private:
    QAction* make(const QString& caption, const QKeySequence& key = {}, bool later = false, bool inGroup = false);

    QMainWindow* m_window;
    QList<QAction*> m_later;
};
