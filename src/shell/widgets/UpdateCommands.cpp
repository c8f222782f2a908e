// 在线升级 and the update check of the main window.

#include "platform/widgets/CommandRegistry.h"
#include "shell/widgets/TFrmUpgrade.h"
#include "shell/widgets/UpdateNotifier.h"

#include <QAction>
#include <QMainWindow>

namespace {

// The notifier is parented to the window and arms that window's one update check.
VARNEK_COMMAND("upgrade", [](QAction* a, const CommandContext& c) {
    auto* notifier = new UpdateNotifier(c.window, c.settings);
    // Both the menu action and the alert's 立即升级 open the form with the server as read at that
    // moment.
    auto open = [notifier, window = c.window] { TFrmUpgrade::showInstance(notifier->server(), window); };
    QObject::connect(a, &QAction::triggered, notifier, open);
    QObject::connect(notifier, &UpdateNotifier::upgradeRequested, notifier, open);
});

} // namespace
