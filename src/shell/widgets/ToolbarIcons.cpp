#include "shell/widgets/ToolbarIcons.h"

#include "shell/widgets/MainCommands.h"

#include <QAction>
#include <QIcon>
#include <QToolBar>

namespace {

struct CommandIcon {
    const char* command;
    const char* themeName;   // freedesktop icon naming
    const char* bundled;     // file under :/varnek/icons/<size>/
};

// One coherent set: each name exists in the bundled theme, so a desktop without that
// theme still shows every picture.
constexpr CommandIcon kIcons[] = {
    {"newFile", "document-new", "document-new"},
    {"openFile", "document-open", "document-open"},
    {"saveFile", "document-save", "document-save"},
    {"exportExcel", "document-save-as", "document-save-as"},
    {"printPreview", "document-print-preview", "document-print-preview"},
    {"print", "document-print", "document-print"},
    {"cut", "edit-cut", "edit-cut"},
    {"copy", "edit-copy", "edit-copy"},
    {"paste", "edit-paste", "edit-paste"},
    {"undo", "edit-undo", "edit-undo"},
    {"redo", "edit-redo", "edit-redo"},
    {"refresh", "view-refresh", "view-refresh"},
    {"steelTotal", "x-office-spreadsheet", "x-office-spreadsheet"},
    {"catalogue", "folder", "folder"},
    {"addRow", "go-bottom", "go-bottom"},
    {"insertRow", "list-add", "list-add"},
    {"deleteRow", "list-remove", "list-remove"},
    {"find", "edit-find", "edit-find"},
    {"help", "help-browser", "help-browser"},
    {"exit", "application-exit", "system-log-out"},
};

QIcon bundledIcon(const char* name)
{
    QIcon icon;
    for (const char* size : {"22", "32"})
        icon.addFile(QStringLiteral(":/varnek/icons/%1/%2.png").arg(QLatin1String(size), QLatin1String(name)));
    return icon;
}

} // namespace

void applyToolbarIcons(MainCommands& commands)
{
    // The bundled set unless the desktop names a theme of its own: a half-filled system
    // theme would mix two styles on one bar.
    const bool desktopTheme = !QIcon::themeName().isEmpty() && QIcon::themeName() != QLatin1String("hicolor");
    for (const CommandIcon& ci : kIcons) {
        QAction* a = commands.command(QLatin1String(ci.command));
        if (!a)
            continue;
        const QIcon fallback = bundledIcon(ci.bundled);
        a->setIcon(desktopTheme ? QIcon::fromTheme(QLatin1String(ci.themeName), fallback) : fallback);
        // The menus keep their text only, as before.
        a->setIconVisibleInMenu(false);
    }
    for (QAction* a : commands.standardBar->actions()) {
        if (a->isSeparator() || a->shortcut().isEmpty())
            continue;
        a->setToolTip(QStringLiteral("%1（%2）").arg(a->iconText(), a->shortcut().toString(QKeySequence::NativeText)));
    }
    commands.standardBar->setIconSize(QSize(22, 22));
    commands.standardBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
}
