#pragma once

class TFrmMain;
class QElapsedTimer;

// With VARNEK_MEASURE set, the program reports on stderr how long the opened document took
// to show its first screen, how long going to its end and committing a formula there took,
// and its memory, then quits. Used by scripts/measure_gui.sh.
void startMeasuring(TFrmMain& main, const QElapsedTimer& sinceStart);
