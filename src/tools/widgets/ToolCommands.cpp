// The tools menu and the sheet's 面积计算 command: the calculators and lookups.

#include "platform/widgets/CommandRegistry.h"
#include "sheet/widgets/TFrmChild.h"
#include "tools/widgets/TFrmArea.h"
#include "tools/widgets/TFrmAreaCalc.h"
#include "tools/widgets/TFrmAreaFind.h"
#include "tools/widgets/TFrmCalcBMJ.h"
#include "tools/widgets/TFrmSteelDZ.h"

#include <QAction>
#include <QMainWindow>

namespace {

// A modal window made for one use.
template <typename Window>
CommandProvider modal()
{
    // Each trigger builds a new window on the stack, parented to the main window, and runs it
    // modally; the window is destroyed when `exec` returns.
    return [](QAction* a, const CommandContext& c) {
        // The context is copied into the slot, so it outlives the provider call.
        QObject::connect(a, &QAction::triggered, c.window, [c] {
            Window w(c.window);
            w.exec();
        });
    };
}

// These two open non-modal single windows through `showInstance` rather than a modal one.
VARNEK_COMMAND("unitWeight", [](QAction* a, const CommandContext& c) {
    QObject::connect(a, &QAction::triggered, c.window, [c] { TFrmSteelDZ::showInstance(c.window); });
});
VARNEK_COMMAND("surfaceCalc", [](QAction* a, const CommandContext& c) {
    QObject::connect(a, &QAction::triggered, c.window, [c] { TFrmCalcBMJ::showInstance(c.window); });
});
VARNEK_COMMAND("surfaceLookup", modal<TFrmAreaFind>());
VARNEK_COMMAND("sectionLookup", modal<TFrmArea>());
VARNEK_COMMAND("areaFormula", [](QAction* a, const CommandContext& c) {
    QObject::connect(a, &QAction::triggered, c.window, [c] {
        // `activeDocument` may be unset; when the active document is not a `TFrmChild`, nothing
        // opens.
        auto* sheet = qobject_cast<TFrmChild*>(c.activeDocument ? c.activeDocument() : nullptr);
        if (!sheet)
            return;
        TFrmAreaCalc w(sheet, c.window);
        w.exec();
    });
});

} // namespace
