#pragma once

class QMdiArea;

// The 窗口 menu's arrangements of the document windows. The commands are registered in
// WindowArrangement.cpp.
namespace windowarrangement {

// One above the other, each as wide as the area.
void tileHorizontally(QMdiArea* area);
// Side by side, each as high as the area.
void tileVertically(QMdiArea* area);
// Minimised windows in a row along the bottom of the area.
void arrangeIcons(QMdiArea* area);

} // namespace windowarrangement
