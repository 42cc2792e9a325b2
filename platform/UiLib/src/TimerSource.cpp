/*
 * Runs timers on Win32 thread timers, which need no window. A source owns the timers given to Add;
 * Start asks Windows for an id and lists it in the thread's tlsTimers, where TimerProc looks up
 * the source and timer of a tick. Tick counts, calls OnTick and removes a timer that has used up
 * its total time. Ticks arrive through the message loop, so the thread must pump messages, and a
 * source has to stay on the thread that made it.
 */
#include "UiLib/TimerSource.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace UiLib {

namespace {

// Running thread timers of this thread: id -> (source, timer).
thread_local std::vector<std::pair<UINT_PTR, std::pair<CDuiTimerSource*, CDuiTimerBase*>>> tlsTimers;
// Sources alive on this thread, so a tick can tell whether its callback deleted its source.
thread_local std::vector<const CDuiTimerSource*> tlsSources;

bool IsLive(const CDuiTimerSource* source)
{
    return std::find(tlsSources.begin(), tlsSources.end(), source) != tlsSources.end();
}

}  // namespace

CDuiTimerBase::CDuiTimerBase(UINT interval, UINT totalTime)
    : interval_(interval == 0 ? 1 : interval), totalTime_(totalTime)
{
}

CDuiTimerBase::~CDuiTimerBase() = default;

UINT CDuiTimerBase::GetInterval() const { return interval_; }
UINT CDuiTimerBase::GetTotalTime() const { return totalTime_; }
// Zero means no limit. Otherwise the division rounds down, with at least one tick: 1000 ms at 300
// ms gives 3, 50 ms at 100 ms gives 1.
UINT CDuiTimerBase::GetTotalTicks() const { return totalTime_ == 0 ? 0 : std::max(1u, totalTime_ / interval_); }
UINT CDuiTimerBase::GetTicks() const { return ticks_; }
bool CDuiTimerBase::IsRunning() const { return id_ != 0; }

void CDuiTimerBase::SetParam(WPARAM wParam, LPARAM lParam)
{
    wParam_ = wParam;
    lParam_ = lParam;
}

WPARAM CDuiTimerBase::GetWParam() const { return wParam_; }
LPARAM CDuiTimerBase::GetLParam() const { return lParam_; }

CDuiTimerSource::CDuiTimerSource() { tlsSources.push_back(this); }

CDuiTimerSource::~CDuiTimerSource()
{
    // Leave the live list first, so a Tick still on the stack does not touch this object again.
    tlsSources.erase(std::remove(tlsSources.begin(), tlsSources.end(), this), tlsSources.end());
    for (CDuiTimerBase* timer : timers_) {
        StopTimer(timer);
        delete timer;
    }
}

void CDuiTimerSource::Add(CDuiTimerBase* timer)
{
    // The list owns its timers, so a second entry would be deleted twice.
    if (timer != nullptr && !Contains(timer))
        timers_.push_back(timer);
}

void CDuiTimerSource::Remove(CDuiTimerBase* timer)
{
    const auto it = std::find(timers_.begin(), timers_.end(), timer);
    if (it == timers_.end())
        return;
    timers_.erase(it);
    StopTimer(timer);
    delete timer;
}

void CDuiTimerSource::Start()
{
    for (CDuiTimerBase* timer : timers_) {
        if (timer->id_ != 0)
            continue;
        // A failed SetTimer leaves the id 0, so a later Start tries this timer again.
        timer->id_ = ::SetTimer(nullptr, 0, timer->interval_, TimerProc);
        if (timer->id_ != 0)
            tlsTimers.push_back({timer->id_, {this, timer}});
    }
}

void CDuiTimerSource::Stop()
{
    for (CDuiTimerBase* timer : timers_)
        StopTimer(timer);
}

int CDuiTimerSource::GetCount() const { return static_cast<int>(timers_.size()); }

bool CDuiTimerSource::Contains(const CDuiTimerBase* timer) const
{
    return std::find(timers_.begin(), timers_.end(), timer) != timers_.end();
}

void CDuiTimerSource::StopTimer(CDuiTimerBase* timer)
{
    if (timer->id_ == 0)
        return;
    ::KillTimer(nullptr, timer->id_);
    tlsTimers.erase(std::remove_if(tlsTimers.begin(), tlsTimers.end(),
                                   [timer](const auto& entry) { return entry.second.second == timer; }),
                    tlsTimers.end());
    timer->id_ = 0;
}

void CDuiTimerSource::Tick(CDuiTimerBase* timer)
{
    ++timer->ticks_;
    const bool last = timer->GetTotalTicks() != 0 && timer->ticks_ >= timer->GetTotalTicks();
    // Stopped before the callback, so a nonzero id afterwards means that the callback started it
    // again.
    if (last)
        StopTimer(timer);
    timer->OnTick();
    // The callback may have deleted the source or the timer, or started the timer again.
    if (!last || !IsLive(this) || !Contains(timer) || timer->id_ != 0)
        return;
    Remove(timer);  // a finished timer is deleted by its source
}

void CALLBACK CDuiTimerSource::TimerProc(HWND, UINT, UINT_PTR id, DWORD)
{
    for (const auto& entry : tlsTimers)
        if (entry.first == id) {
            // Copied out first, because Tick can change tlsTimers and invalidate the entry; the
            // loop must end after it for the same reason.
            CDuiTimerSource* source = entry.second.first;
            CDuiTimerBase* timer = entry.second.second;
            source->Tick(timer);
            return;
        }
    ::KillTimer(nullptr, id);  // a timer nobody owns any more
}

}  // namespace UiLib
