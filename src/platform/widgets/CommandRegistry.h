#pragma once

#include <QPointer>
#include <QString>

#include <functional>

class AppSettings;
class QAction;
class QMainWindow;
class QMdiArea;
class QWidget;
class SteelLibrary;

// What a command provider may use of the main window.
struct CommandContext {
    QMainWindow* window = nullptr;   // parent of dialogs and tool windows
    QMdiArea* documents = nullptr;   // the document windows
    const AppSettings* settings = nullptr;
    // The active document's window (a sheet window), or null while none is open.
    std::function<QWidget*()> activeDocument;
    // The program's one steel library, shared with every sheet window.
    SteelLibrary* steelLibrary = nullptr;
};

// A provider makes one command of the main window real: it connects the command's action
// (and may set its check state or tool tip). It runs once, when the main window builds
// its commands. Each subsystem's window folder registers its commands from a file of its
// own, so a new window adds files instead of growing the main window:
//
//     VARNEK_COMMAND("steelTotal", [](QAction* a, const CommandContext& c) {
//         QObject::connect(a, &QAction::triggered, c.window, [c] { showSteelTotal(c); });
//     });
using CommandProvider = std::function<void(QAction* action, const CommandContext& context)>;

namespace commands {

// `id` is the command's object name in the main window's command table.
void registerProvider(const QString& id, CommandProvider provider);
bool hasProvider(const QString& id);
// Runs every provider registered for the action's object name; false if there is none.
bool wire(QAction* action, const CommandContext& context);

// One of the program's single-instance tool windows: brought back to normal and raised
// while it is open, otherwise made by `create`, remembered in `window` and shown. The
// window is deleted when closed, which empties `window`.
void showSingleInstance(QPointer<QWidget>& window, const std::function<QWidget*()>& create);

} // namespace commands

#define VARNEK_COMMAND_CONCAT2(a, b) a##b
#define VARNEK_COMMAND_CONCAT(a, b) VARNEK_COMMAND_CONCAT2(a, b)
// Registers a provider at program start (the GUI library is linked whole, so a file that
// only registers is never left out).
#define VARNEK_COMMAND(id, ...)                                                               \
    static const bool VARNEK_COMMAND_CONCAT(varnekCommandRegistered_, __LINE__) =            \
        (commands::registerProvider(QStringLiteral(id), __VA_ARGS__), true)
