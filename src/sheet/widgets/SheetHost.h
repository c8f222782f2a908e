#pragma once

#include "sheet/TSheetCalc.h"

#include <QString>

// What a sheet window needs of the frame around it: the status bar, the progress bar
// and the brief progress sweep after file operations.
class SheetHost : public IRefreshReporter {
public:
    virtual void setStatusPanel(int panel, const QString& text) = 0;
    virtual void ShowProgressSweep(int milliseconds) = 0;
};
