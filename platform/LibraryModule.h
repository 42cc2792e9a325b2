// A platform library loaded by plain name (the program folder's copy, standard search order)
// and its exports looked up by name. Owns the module: it is freed with the object unless
// KeepLoaded was called, for callers that keep the library for the life of the process.
#pragma once

#include <windows.h>

#include <string.h>

#include "ScopedWin.h"

class LibraryModule {
public:
    explicit LibraryModule(const wchar_t* fileName) : module_(LoadLibraryW(fileName)) {}

    bool Loaded() const { return module_.Valid(); }
    HMODULE Handle() const { return module_.Get(); }
    void KeepLoaded() { module_.Release(); }

    // NULL when the library or the export is missing.
    template <typename Fn>
    Fn Resolve(const char* exportName) const
    {
        if (!module_)
            return nullptr;
        const FARPROC address = GetProcAddress(module_.Get(), exportName);
        Fn typed = nullptr;
        static_assert(sizeof typed == sizeof address, "function pointers differ in size");
        memcpy(&typed, &address, sizeof typed);  // FARPROC to the export's own type
        return typed;
    }

private:
    ScopedModule module_;
};

// Calls a resolved export, or gives fallback when it is missing.
template <typename Fn, typename Fallback, typename... Args>
auto CallOr(Fn fn, Fallback fallback, Args... args) -> decltype(fn(args...))
{
    return fn ? fn(args...) : fallback;
}
