// The help window and the about box of the Help menu.

#include "platform/widgets/CommandRegistry.h"
#include "shell/widgets/TAboutBox.h"
#include "shell/widgets/TFrmHelp.h"

#include <QAction>
#include <QMainWindow>

namespace {

VARNEK_COMMAND("help", [](QAction* a, const CommandContext& c) {
    QObject::connect(a, &QAction::triggered, c.window, [c] { TFrmHelp::showInstance(c.window); });
});

VARNEK_COMMAND("about", [](QAction* a, const CommandContext& c) {
    QObject::connect(a, &QAction::triggered, c.window, [c] {
        TAboutBox box(c.window);
        box.exec();
    });
});

} // namespace
