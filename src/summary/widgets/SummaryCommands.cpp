// 钢材汇总表 of the main window: the steel summary of the active sheet.

#include "platform/widgets/CommandRegistry.h"
#include "summary/widgets/TFrmTotal.h"

#include <QAction>
#include <QMainWindow>

namespace {

VARNEK_COMMAND("steelTotal", [](QAction* a, const CommandContext& c) {
    QObject::connect(a, &QAction::triggered, c.window, [c] { TFrmTotal::showInstance(c); });
});

} // namespace
