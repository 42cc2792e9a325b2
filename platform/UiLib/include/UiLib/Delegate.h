// Delegates and event sources: a control's OnNotify and OnEvent lists call member functions
// of the form bool (T::*)(void* param). For OnNotify, param is the TNotifyUI*; for OnEvent, the
// TEventUI*. A delegate made with a type only runs for notifications of that type (exact).
#pragma once

#include "DuiString.h"
#include "UiEvents.h"
#include "UiLibExport.h"

#include <vector>

namespace UiLib {

class UILIB_API CDelegateBase {
public:
    explicit CDelegateBase(LPCTSTR notifyType = nullptr);
    virtual ~CDelegateBase();
    virtual CDelegateBase* Copy() const = 0;
    virtual bool Equals(const CDelegateBase& other) const = 0;
    bool operator()(void* param);

protected:
    virtual bool Invoke(void* param) = 0;

private:
    CDuiString notifyType_;
};

template <class T>
class CDelegate : public CDelegateBase {
public:
    typedef bool (T::*Fn)(void*);
    CDelegate(T* object, Fn fn, LPCTSTR notifyType = nullptr)
        : CDelegateBase(notifyType), object_(object), fn_(fn) {}
    CDelegateBase* Copy() const override { return new CDelegate(*this); }
    bool Equals(const CDelegateBase& other) const override
    {
        const CDelegate* o = dynamic_cast<const CDelegate*>(&other);
        return o != nullptr && o->object_ == object_ && o->fn_ == fn_;
    }

protected:
    bool Invoke(void* param) override { return (object_->*fn_)(param); }

private:
    T* object_;  // not owned
    Fn fn_;
};

class CDelegateStatic : public CDelegateBase {
public:
    typedef bool (*Fn)(void*);
    explicit CDelegateStatic(Fn fn, LPCTSTR notifyType = nullptr) : CDelegateBase(notifyType), fn_(fn) {}
    CDelegateBase* Copy() const override { return new CDelegateStatic(*this); }
    bool Equals(const CDelegateBase& other) const override
    {
        const CDelegateStatic* o = dynamic_cast<const CDelegateStatic*>(&other);
        return o != nullptr && o->fn_ == fn_;
    }

protected:
    bool Invoke(void* param) override { return fn_(param); }

private:
    Fn fn_;
};

template <class T>
CDelegate<T> MakeDelegate(T* object, bool (T::*fn)(void*), LPCTSTR notifyType = nullptr)
{
    return CDelegate<T>(object, fn, notifyType);
}

inline CDelegateStatic MakeDelegate(bool (*fn)(void*), LPCTSTR notifyType = nullptr)
{
    return CDelegateStatic(fn, notifyType);
}

// An ordered list of delegates. Calling it runs every delegate in the order they were added
// and gives false when any of them gave false.
class UILIB_API CEventSource {
public:
    CEventSource();
    ~CEventSource();
    CEventSource(const CEventSource&) = delete;
    CEventSource& operator=(const CEventSource&) = delete;

    explicit operator bool() const { return !delegates_.empty(); }
    void operator+=(const CDelegateBase& d);
    void operator+=(bool (*fn)(void*));
    void operator-=(const CDelegateBase& d);
    void operator-=(bool (*fn)(void*));
    bool operator()(void* param);

private:
    std::vector<CDelegateBase*> delegates_;  // owned copies
};

}  // namespace UiLib
