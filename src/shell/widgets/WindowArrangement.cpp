/*
 * Lays out the document windows of a QMdiArea for the 窗口 menu and registers the four arrangement
 * commands. Each command calls its layout on the context's document area when triggered.
 */
#include "shell/widgets/WindowArrangement.h"

#include "platform/widgets/CommandRegistry.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace windowarrangement {

void tileHorizontally(QMdiArea* area)
{
    const auto subs = area->subWindowList();
    if (subs.isEmpty())
        return;
    // Integer division leaves the remainder unused at the bottom: three windows in a 500-pixel
    // viewport get 166 each, with 2 pixels spare.
    const int h = area->viewport()->height() / int(subs.size());
    int y = 0;
    for (QMdiSubWindow* s : subs) {
        // A maximised or minimised window is first made normal so the geometry applies.
        s->showNormal();
        s->setGeometry(0, y, area->viewport()->width(), h);
        y += h;
    }
}

void tileVertically(QMdiArea* area)
{
    const auto subs = area->subWindowList();
    if (subs.isEmpty())
        return;
    const int w = area->viewport()->width() / int(subs.size());
    int x = 0;
    for (QMdiSubWindow* s : subs) {
        s->showNormal();
        s->setGeometry(x, 0, w, area->viewport()->height());
        x += w;
    }
}

void arrangeIcons(QMdiArea* area)
{
    int x = 0;
    for (QMdiSubWindow* s : area->subWindowList()) {
        // Only minimised windows move, left to right along the bottom edge with no wrap; the
        // others keep their place.
        if (!s->isMinimized())
            continue;
        s->move(x, area->viewport()->height() - s->height());
        x += s->width();
    }
}

} // namespace windowarrangement

namespace {

// The connection has the area as context, so it ends when the area goes.
CommandProvider arrangement(void (*arrange)(QMdiArea*))
{
    return [arrange](QAction* a, const CommandContext& c) {
        QMdiArea* area = c.documents;
        QObject::connect(a, &QAction::triggered, area, [area, arrange] { arrange(area); });
    };
}

VARNEK_COMMAND("tileHorizontal", arrangement(windowarrangement::tileHorizontally));
VARNEK_COMMAND("tileVertical", arrangement(windowarrangement::tileVertically));
VARNEK_COMMAND("cascade", arrangement([](QMdiArea* area) { area->cascadeSubWindows(); }));
VARNEK_COMMAND("arrangeIcons", arrangement(windowarrangement::arrangeIcons));

} // namespace
