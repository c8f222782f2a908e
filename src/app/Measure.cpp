/*
 * Reports start-up and editing timings for the open document on stderr, then quits. startMeasuring
 * queues one zero-delay timer on the main window; when it runs, it repaints the active child's
 * view, prints the row count, the time since sinceStart and the resident memory. It then times
 * going to the last row, committing a formula there through the model, and a full RefreshAll,
 * printing each figure. The application exits with 0, or with 1 when no document is open.
 * sinceStart is captured by reference, so it must still exist when the event loop runs the timer.
 */
#include "Measure.h"

#include "platform/widgets/GridTableModel.h"
#include "platform/widgets/GridView.h"
#include "sheet/SheetLayout.h"
#include "sheet/widgets/TFrmChild.h"
#include "shell/widgets/TFrmMain.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

#include <cstdio>

namespace {
// Reads the VmRSS figure from /proc/self/status. Returns -1 when that file cannot be opened or has
// no such line, as on a system without /proc.
long residentKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}
} // namespace

void startMeasuring(TFrmMain& main, const QElapsedTimer& sinceStart)
{
    // Runs once the first events after showing are handled: the first screen is painted.
    QTimer::singleShot(0, &main, [&main, &sinceStart] {
        TFrmChild* c = main.activeChild();
        if (!c) {
            std::fprintf(stderr, "measure: no document open\n");
            QApplication::exit(1);
            return;
        }
        // repaint paints at once rather than queueing, so the elapsed time printed next includes
        // the painting.
        c->view()->viewport()->repaint();
        std::fprintf(stderr, "measure: rows %d, first screen after %lld ms, memory %ld KB\n", c->EGrid().rowCount(),
                     sinceStart.elapsed(), residentKb());
        QElapsedTimer t;
        t.start();
        const int last = c->EGrid().rowCount() - 1;
        c->view()->goToCell(scLengthFormula, last);
        c->view()->viewport()->repaint();
        // restart returns the time since start and begins a new interval, so the commit is timed
        // on its own.
        const qint64 scrolled = t.restart();
        c->model()->setData(c->model()->indexOfCell(scLengthFormula, last), QStringLiteral("(12.5+0.3)*2"), Qt::EditRole);
        c->view()->viewport()->repaint();
        std::fprintf(stderr, "measure: to the end %lld ms, formula committed and shown %lld ms (quantity %s, total %s)\n",
                     scrolled, t.elapsed(), qPrintable(c->EGrid().text(scQuantity, last)),
                     qPrintable(c->EGrid().text(scTotalWeight, last)));
        t.restart();
        c->RefreshAll();
        std::fprintf(stderr, "measure: F9 over the sheet %lld ms, memory %ld KB\n", t.elapsed(), residentKb());
        QApplication::exit(0);
    });
}
