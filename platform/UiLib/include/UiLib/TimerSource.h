// CDuiTimerSource: owns timer objects and runs them with thread timers, so they tick in any
// message loop of the thread (the main loop or a modal one). A finished timer is deleted by
// its source; destroying the source stops and deletes the timers it still holds.
#pragma once

#include "DuiTimer.h"
#include "UiLibExport.h"

#include <windows.h>

#include <vector>

namespace UiLib {

class UILIB_API CDuiTimerSource {
public:
    CDuiTimerSource();
    ~CDuiTimerSource();
    CDuiTimerSource(const CDuiTimerSource&) = delete;
    CDuiTimerSource& operator=(const CDuiTimerSource&) = delete;

    void Add(CDuiTimerBase* timer);     // takes ownership; the timer does not run yet
    void Remove(CDuiTimerBase* timer);  // stops and deletes it
    void Start();                       // starts every timer that is not running
    void Stop();                        // stops every timer; they stay owned
    int GetCount() const;
    bool Contains(const CDuiTimerBase* timer) const;

private:
    static void CALLBACK TimerProc(HWND hwnd, UINT msg, UINT_PTR id, DWORD time);
    void Tick(CDuiTimerBase* timer);
    void StopTimer(CDuiTimerBase* timer);

    std::vector<CDuiTimerBase*> timers_;  // owned
};

}  // namespace UiLib
