#include "EngineCheck.h"

#include "WindowMessages.h"

#define GLUT_DISABLE_ATEXIT_HACK
#include <GL/freeglut.h>

#include <stdarg.h>
#include <stdio.h>

#include <mutex>

namespace {

std::mutex glutLock;  // GLUT's state is one per process and not made for several threads

// GLUT's errors are traced, never fatal: without this hook GLUT ends the process.
void GlutError(const char* format, va_list args)
{
    char text[512];
    vsnprintf(text, sizeof text, format, args);
    OutputDebugStringA((std::string("Dovreler  EnvironmentCheckThread___GLUT: ") + text).c_str());
}

void GlutWarning(const char* format, va_list args)
{
    GlutError(format, args);
}

WNDPROC glutWindowProc = nullptr;  // GLUT's own procedure of the check's window

// A close of the check's window is refused: GLUT would destroy the window on the spot although
// it is already queued for destruction, and under its default action end the process.
LRESULT CALLBACK CheckWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CLOSE)
        return 0;
    return CallWindowProcW(glutWindowProc, window, message, wParam, lParam);
}

bool InitGlutOnce()
{
    static bool ready = false;
    static bool tried = false;
    if (!tried) {
        tried = true;
        glutInitErrorFunc(GlutError);
        glutInitWarningFunc(GlutWarning);
        int argc = 1;
        char name[] = "Dovreler";
        char* argv[] = {name, nullptr};
        glutInit(&argc, argv);
        glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_CONTINUE_EXECUTION);
        glutInitDisplayMode(GLUT_RGBA | GLUT_SINGLE);
        glutInitWindowSize(64, 64);
        ready = true;
    }
    return ready;
}

}  // namespace

std::string ReadOpenGlVersion()
{
    std::lock_guard<std::mutex> hold(glutLock);
    if (!InitGlutOnce())
        return std::string();
    const int window = glutCreateWindow("\xB5\xDA\xD2\xBB\xB8\xF6OpenGL\xB3\xCC\xD0\xF2");  // "第一个OpenGL程序" in GBK
    if (window <= 0)
        return std::string();
    if (const HWND handle = WindowFromDC(wglGetCurrentDC()))
        glutWindowProc = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(handle, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(CheckWindowProc)));
    const GLubyte* version = glGetString(GL_VERSION);
    std::string text = version ? reinterpret_cast<const char*>(version) : "";
    glutDestroyWindow(window);
    glutMainLoopEvent();  // GLUT destroys the window and handles what it was sent meanwhile
    return text;
}

bool HasDotNet2()
{
    int opened = 0;
    for (int i = 0; i < 2; ++i) {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\.NETFramework\\v2.0.50727", 0, KEY_READ, &key) ==
            ERROR_SUCCESS) {
            ++opened;
            RegCloseKey(key);
        }
    }
    return opened == 2;
}

unsigned RunEnvironmentCheck(HWND window)
{
    MEMORYSTATUSEX memory = {};
    memory.dwLength = sizeof memory;
    GlobalMemoryStatusEx(&memory);
    SendMessageW(window, WM_ENGINE_CHECK_RESULT, ENGINE_CHECK_MEMORY, reinterpret_cast<LPARAM>(&memory));

    int bits = 0;
    if (HDC display = CreateDCW(L"DISPLAY", nullptr, nullptr, nullptr)) {
        bits = GetDeviceCaps(display, BITSPIXEL);
        DeleteDC(display);
    }
    SendMessageW(window, WM_ENGINE_CHECK_RESULT, ENGINE_CHECK_COLOR_DEPTH, bits);

    const std::string version = ReadOpenGlVersion();
    SendMessageW(window, WM_ENGINE_CHECK_RESULT, ENGINE_CHECK_OPENGL, reinterpret_cast<LPARAM>(version.c_str()));

    const bool dotNet = HasDotNet2();
    Sleep(500);
    SendMessageW(window, WM_ENGINE_CHECK_RESULT, ENGINE_CHECK_DOTNET, dotNet ? 1 : 0);
    return 1;
}
