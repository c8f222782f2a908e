/*
 * Keeps one process-wide table from command id to the providers registered for it. Registrations
 * fill it during static initialisation, and later wire() looks an action up by its object name and
 * runs every provider for it in the order they were added.
 */
#include "platform/widgets/CommandRegistry.h"

#include <QAction>
#include <QHash>
#include <QList>
#include <QWidget>

namespace commands {

namespace {
// Filled by static registrations before main(): built on first use, never destroyed
// before them.
QHash<QString, QList<CommandProvider>>& providers()
{
    static QHash<QString, QList<CommandProvider>> table;
    return table;
}
} // namespace

void registerProvider(const QString& id, CommandProvider provider)
{
    // A duplicate id is kept rather than replaced: the second provider is appended, and wire()
    // runs both.
    providers()[id].append(std::move(provider));
}

bool hasProvider(const QString& id)
{
    return providers().contains(id);
}

bool wire(QAction* action, const CommandContext& context)
{
    const auto it = providers().constFind(action->objectName());
    if (it == providers().constEnd())
        return false;
    for (const CommandProvider& p : *it)
        p(action, context);
    return true;
}

void showSingleInstance(QPointer<QWidget>& window, const std::function<QWidget*()>& create)
{
    if (window) {
        window->showNormal();
        window->raise();
        window->activateWindow();
        return;
    }
    window = create();
    if (!window)
        return;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
}

} // namespace commands
