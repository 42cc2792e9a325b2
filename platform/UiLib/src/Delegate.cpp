/*
 * Calls a list of callbacks in the order they were added and joins their answers: one false makes
 * the whole result false but does not stop the rest. The list owns copies made with Copy, so +=
 * can take a temporary, and -= finds its match through Equals, not by address.
 */
#include "UiLib/Delegate.h"

#include <algorithm>

namespace UiLib {

CDelegateBase::CDelegateBase(LPCTSTR notifyType) : notifyType_(notifyType) {}

CDelegateBase::~CDelegateBase() = default;

bool CDelegateBase::operator()(void* param)
{
    // A delegate made for one notification type lets the others pass.
    if (!notifyType_.IsEmpty() && (param == nullptr || static_cast<TNotifyUI*>(param)->sType != notifyType_))
        return true;
    return Invoke(param);
}

CEventSource::CEventSource() = default;

CEventSource::~CEventSource()
{
    for (CDelegateBase* d : delegates_)
        delete d;
}

void CEventSource::operator+=(const CDelegateBase& d) { delegates_.push_back(d.Copy()); }

void CEventSource::operator+=(bool (*fn)(void*)) { *this += MakeDelegate(fn); }

// Removes the first equal delegate alone, so one that was added twice stays registered once.
void CEventSource::operator-=(const CDelegateBase& d)
{
    for (auto it = delegates_.begin(); it != delegates_.end(); ++it)
        if ((*it)->Equals(d)) {
            delete *it;
            delegates_.erase(it);
            return;
        }
}

void CEventSource::operator-=(bool (*fn)(void*)) { *this -= MakeDelegate(fn); }

bool CEventSource::operator()(void* param)
{
    // A copy: a delegate may add or remove delegates of this source.
    const std::vector<CDelegateBase*> current = delegates_;
    bool result = true;
    for (CDelegateBase* d : current) {
        // A delegate removed by an earlier one is already deleted, so its pointer is looked up in
        // the live list before use.
        if (std::find(delegates_.begin(), delegates_.end(), d) == delegates_.end())
            continue;
        if (!(*d)(param))
            result = false;
    }
    return result;
}

}  // namespace UiLib
