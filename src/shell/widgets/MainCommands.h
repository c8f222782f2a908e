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

struct CommandContext;

// Every command of the main window with its menus and bars. Each command's action has
// its id (the member's name) as object name; providers registered for an id make the
// command work (see CommandRegistry.h).
class MainCommands : public QObject {
    Q_OBJECT
public:
    enum CommandFlag {
        NoFlags = 0x0,
        NeedsSheet = 0x1,  // in the document group: disabled while no sheet is open
        Planned = 0x2,     // its window is not part of the program yet: disabled until a provider makes it real
    };
    Q_DECLARE_FLAGS(CommandFlags, CommandFlag)

    explicit MainCommands(QMainWindow* window);

    // Runs the registered providers of every command; a planned command that has one
    // becomes real.
    void wireProviders(const CommandContext& context);
    // The command with this id, or null.
    QAction* command(const QString& id) const;
    bool isPlanned(const QAction* action) const { return m_planned.contains(action); }

    // File
    QAction *newFile, *openFile, *closeFile, *saveFile, *saveFileAs, *exportExcel, *pageSetup, *printPreview, *print,
        *exit;
    // Edit
    QAction *undo, *redo, *cut, *copy, *paste, *addRow, *insertRow, *deleteRow, *clear, *refresh, *find,
        *configColumns, *catalogue, *steelTotal, *buyList;
    // Tools, Data, Help
    QAction *unitWeight, *surfaceCalc, *surfaceLookup, *sectionLookup, *steelLibrary, *resourceLibrary, *options,
        *help, *homePage, *upgrade, *about;
    // Help: the user guide, beside the help window
    QAction* guide;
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
    QAction* make(const char* id, const QString& caption, const QKeySequence& key = {}, CommandFlags flags = NoFlags);

    QMainWindow* m_window;
    QList<const QAction*> m_planned;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(MainCommands::CommandFlags)
