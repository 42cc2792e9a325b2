// Timer objects run by a control's timer source (CControlUI::GetTimerSource): each ticks every
// interval on the thread that started it, for totalTime (then the source stops and deletes it)
// or until the source stops. TDuiTimer calls a member function of the object that made it.
#pragma once

#include "UiLibExport.h"

#include <windows.h>

namespace UiLib {

class CDuiTimerSource;

class UILIB_API CDuiTimerBase {
public:
    // totalTime 0: tick until stopped; otherwise totalTime / interval ticks.
    explicit CDuiTimerBase(UINT interval, UINT totalTime = 0);
    virtual ~CDuiTimerBase();
    CDuiTimerBase(const CDuiTimerBase&) = delete;
    CDuiTimerBase& operator=(const CDuiTimerBase&) = delete;

    UINT GetInterval() const;
    UINT GetTotalTime() const;
    UINT GetTotalTicks() const;  // 0: unlimited
    UINT GetTicks() const;       // ticks run so far
    bool IsRunning() const;

    // Two values the timer carries for its callback.
    void SetParam(WPARAM wParam, LPARAM lParam);
    WPARAM GetWParam() const;
    LPARAM GetLParam() const;

protected:
    virtual void OnTick() = 0;

private:
    friend class CDuiTimerSource;

    UINT interval_;
    UINT totalTime_;
    UINT ticks_ = 0;
    WPARAM wParam_ = 0;
    LPARAM lParam_ = 0;
    UINT_PTR id_ = 0;  // the thread timer while running
};

template <class T>
class TDuiTimer : public CDuiTimerBase {
public:
    typedef void (T::*Fn)(TDuiTimer<T>* timer);
    TDuiTimer(T* object, Fn fn, UINT interval, UINT totalTime = 0)
        : CDuiTimerBase(interval, totalTime), object_(object), fn_(fn) {}

protected:
    void OnTick() override { (object_->*fn_)(this); }

private:
    T* object_;  // not owned
    Fn fn_;
};

}  // namespace UiLib
