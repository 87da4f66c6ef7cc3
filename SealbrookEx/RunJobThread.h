#pragma once

#include "engine/jobs/JobOptions.h"

class CProcessDlg;
class QThread;

// The worker: runs the job the switch names against the job window, then
// swaps Cancel for Exit and sets the window's jobFinished, the last thing it
// does to the window. `options` are the job's options before the switch's
// own (format, mail hand-off) are applied. Returns 0.
unsigned RunJobThread(CProcessDlg* window, const engine::JobOptions& options);

// Starts RunJobThread for the window on a thread of its own, with normal
// priority, and keeps the thread in the window's workerThread.
QThread* StartWorkerThread(CProcessDlg* window, const engine::JobOptions& options);
