// RAII owners for Win32 handles. Each closes what it holds exactly once; none is copyable.
#pragma once

#include <windows.h>

#include <utility>

// A traits class tells the wrapper which value stands for empty, which values count as held and
// which call closes them, so files, kernel objects, modules and GDI objects share one behaviour.
// Ownership leaves through Release, which empties the source, and ends in Reset, which the
// destructor and move assignment both use. Get only lends the handle, so a borrower must not close
// it.
template <typename Traits>
class ScopedHandleT {
public:
    using Handle = typename Traits::Handle;

    ScopedHandleT() = default;
    explicit ScopedHandleT(Handle h) : h_(h) {}
    ~ScopedHandleT() { Reset(); }
    ScopedHandleT(const ScopedHandleT&) = delete;
    ScopedHandleT& operator=(const ScopedHandleT&) = delete;
    ScopedHandleT(ScopedHandleT&& other) noexcept : h_(other.Release()) {}
    ScopedHandleT& operator=(ScopedHandleT&& other) noexcept
    {
        // other is emptied before Reset closes the handle held here, so two objects never own the
        // same handle.
        if (this != &other)
            Reset(other.Release());
        return *this;
    }

    Handle Get() const { return h_; }
    bool Valid() const { return Traits::IsValid(h_); }
    explicit operator bool() const { return Valid(); }

    Handle Release() { return std::exchange(h_, Traits::Invalid()); }
    // The held handle is closed before h is stored, so h has to be a different handle. Called
    // without an argument it just closes and empties.
    void Reset(Handle h = Traits::Invalid())
    {
        if (Traits::IsValid(h_))
            Traits::Close(h_);
        h_ = h;
    }

private:
    Handle h_ = Traits::Invalid();
};

struct FileHandleTraits {  // CreateFile: INVALID_HANDLE_VALUE on failure
    using Handle = HANDLE;
    static Handle Invalid() { return INVALID_HANDLE_VALUE; }
    static bool IsValid(Handle h) { return h != INVALID_HANDLE_VALUE && h != nullptr; }
    static void Close(Handle h) { ::CloseHandle(h); }
};

struct KernelHandleTraits {  // threads, events, mutexes, processes: NULL on failure
    using Handle = HANDLE;
    static Handle Invalid() { return nullptr; }
    // GetCurrentProcess returns a pseudo handle equal to INVALID_HANDLE_VALUE; it counts as empty
    // here and is not closed.
    static bool IsValid(Handle h) { return h != nullptr && h != INVALID_HANDLE_VALUE; }
    static void Close(Handle h) { ::CloseHandle(h); }
};

struct ModuleTraits {
    using Handle = HMODULE;
    static Handle Invalid() { return nullptr; }
    static bool IsValid(Handle h) { return h != nullptr; }
    static void Close(Handle h) { ::FreeLibrary(h); }
};

template <typename T>
struct GdiObjectTraits {
    using Handle = T;
    static Handle Invalid() { return nullptr; }
    static bool IsValid(Handle h) { return h != nullptr; }
    // DeleteObject fails while the object is selected into a device context, so select it out
    // before the owner goes.
    static void Close(Handle h) { ::DeleteObject(h); }
};

using ScopedFile = ScopedHandleT<FileHandleTraits>;
using ScopedHandle = ScopedHandleT<KernelHandleTraits>;
using ScopedModule = ScopedHandleT<ModuleTraits>;
using ScopedBitmap = ScopedHandleT<GdiObjectTraits<HBITMAP>>;
using ScopedFont = ScopedHandleT<GdiObjectTraits<HFONT>>;
using ScopedBrush = ScopedHandleT<GdiObjectTraits<HBRUSH>>;
