// Helper program that makes a pure virtual call inside UiLib_u.dll: a window object is used
// after its destruction, when only UiLib's own table of CWindowWnd is left in it, and UiLib's
// RegisterWindowClass asks that table for the class name. Built with and without the crash
// handler.
#include <UiLib/WindowWnd.h>

#include <stdio.h>

#include <new>

namespace {

class ProbeWindow : public UiLib::CWindowWnd {
public:
    LPCTSTR GetWindowClassName() const override { return L"PureCallProbe"; }
};

}  // namespace

int main()
{
    alignas(ProbeWindow) unsigned char storage[sizeof(ProbeWindow)];
    UiLib::CWindowWnd* window = new (storage) ProbeWindow;
    window->~CWindowWnd();
    window->RegisterWindowClass();
    fprintf(stderr, "no crash\n");
    return 64;
}
