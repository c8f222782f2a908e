#pragma once

#include <QSize>
#include <QString>

class QDialog;
class QLineEdit;
class QWidget;

// What the calculator and lookup windows share: their font, the white band at the top
// with its picture and hint, the read-only result boxes and a fixed size that is never
// smaller than their contents need.
namespace toolwin {

// 宋体 at 12 pixels, whatever the main window uses.
void applyToolFont(QWidget* window);

// The white band across the top of a tool window.
QWidget* makeHeaderBand(const QString& text, QWidget* parent);

// A read-only box on the tooltip colour, for computed results.
QLineEdit* makeResultBox(QWidget* parent);

// Fixes the window's size at `client`, grown to whatever its layout needs (a font with
// wider glyphs must not cut off a label), and centres it on its screen.
void fixSizeAndCentre(QDialog* window, QSize client);

} // namespace toolwin
