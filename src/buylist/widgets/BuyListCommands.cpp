// 材料采购清单 of the main window: the buy list of the active sheet.

#include "buylist/widgets/TFrmBuyList.h"
#include "platform/widgets/CommandRegistry.h"

#include <QAction>
#include <QMainWindow>

namespace {

VARNEK_COMMAND("buyList", [](QAction* a, const CommandContext& c) {
    QObject::connect(a, &QAction::triggered, c.window, [c] { TFrmBuyList::showInstance(c); });
});

} // namespace
