#pragma once

class CProcessDlg;
class QThread;

// The worker: runs the job the switch names against the job window, then
// swaps Cancel for Exit and sets the window's jobFinished, the last thing it
// does to the window. Returns 0.
unsigned RunJobThread(CProcessDlg* window);

// Starts RunJobThread for the window on a thread of its own, with normal
// priority, and keeps the thread in the window's workerThread.
QThread* StartWorkerThread(CProcessDlg* window);
