// The install worker of the updater window: unpacks the package over the program folder with
// the backup, drives the bar to its end, switches to the done page and reports the install.
#pragma once

class CUpdaterFrame;

// Thread procedure; the parameter is the window, which lives until the process ends.
unsigned __stdcall InstallWorkerThread(void* frame);

// The worker's body on the calling thread.
void InstallWorker(CUpdaterFrame* frame);
