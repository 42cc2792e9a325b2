// wke.dll: the web view of the game-download page. A view renders a small HTML subset into a
// 32-bit off-screen bitmap and runs page scripts made of plain calls with literal arguments.
//
// Threads: every function and view operation is called on the UI thread. Pages are fetched on
// worker threads of the library; a page appears, and its inline scripts run, in the next
// Update. Bound JavaScript functions are called only inside the library's calls on the UI
// thread: the input operations (a click) and Update (inline scripts after a load).
//
// No exception leaves the library, and none may leave a bound function or a buffer-update
// handler. A bound function must not destroy the view that calls it.
#pragma once

#include <windows.h>

#ifdef WKE_BUILDING_DLL
#define WKE_API __declspec(dllexport)
#else
#define WKE_API __declspec(dllimport)
#endif
#define WKE_CALL __cdecl

// The state of one call from a page into a bound function; valid during that call only.
typedef struct JsCallFrame* jsExecState;
// A JavaScript value of the current call (an argument) or undefined.
typedef long long jsValue;
typedef jsValue(WKE_CALL* jsNativeFunction)(jsExecState es);

struct wkeRect {
    int x;
    int y;
    int w;
    int h;
};

// Receives the changed areas of the off-screen image, in view coordinates, during Update,
// after they were repainted. dc is the view's off-screen device context.
class _wkeBufHandler {
public:
    virtual void OnBufUpdated(HDC dc, int x, int y, int width, int height) = 0;

protected:
    ~_wkeBufHandler() = default;
};

class IWkeWebView {
public:
    // The handler is not owned; NULL stops the reports.
    virtual void SetBufHandler(_wkeBufHandler* handler) = 0;
    // Starts loading http:// or https:// (non-ASCII characters are sent percent-encoded as
    // UTF-8), file:/// or a plain file path. The current page stays until the new one (or
    // an error page of the library when the load fails) is shown by Update.
    virtual void LoadUrl(const wchar_t* url) = 0;
    virtual void LoadFile(const wchar_t* path) = 0;
    virtual void Resize(int width, int height) = 0;
    // Shows a finished load (running its inline scripts), repaints the changed areas and
    // reports each of them to the buffer-update handler.
    virtual void Update() = 0;
    virtual HDC GetViewDC() = 0;

    // Input, in view coordinates. Mouse flags: left button 1, right 2, shift 4, control 8,
    // middle 16. Each returns true when the view used the event.
    virtual bool MouseEvent(UINT message, int x, int y, unsigned flags) = 0;
    virtual bool ContextMenuEvent(int x, int y, unsigned flags) = 0;
    virtual bool MouseWheel(int x, int y, int delta, unsigned flags) = 0;
    // Key flags: 0x4000 repeat, 0x100 extended key. Pages have no text inputs, so keys are
    // never used and all three return false.
    virtual bool KeyDown(unsigned code, unsigned flags, bool systemKey) = 0;
    virtual bool KeyUp(unsigned code, unsigned flags, bool systemKey) = 0;
    virtual bool KeyPress(unsigned code, unsigned flags, bool systemKey) = 0;
    // Pages have nothing that takes the keyboard focus, so these change nothing.
    virtual void Focus() = 0;
    virtual void Unfocus() = 0;
    // Where the input method places its windows: the top-left corner of the view, one text
    // line high (pages have no text inputs).
    virtual wkeRect GetCaret() = 0;

    // The shown page: its address (see jsGetPageUrlW) and its <title>; valid until the next
    // Update. IsLoading is true from a load's start to the Update that shows its result.
    virtual const wchar_t* GetUrl() = 0;
    virtual const wchar_t* GetTitle() = 0;
    virtual bool IsLoading() = 0;

protected:
    ~IWkeWebView() = default;  // destroyed by wkeDestroyWebView only
};

typedef IWkeWebView* wkeWebView;

extern "C" {

// Process start and stop of the library. Views can be created only between the two;
// wkeShutdown also forgets the bound functions.
WKE_API void WKE_CALL wkeInit(void);
WKE_API void WKE_CALL wkeShutdown(void);

// A new view with a blank page, or NULL (library not started, or no off-screen image).
WKE_API wkeWebView WKE_CALL wkeCreateWebView(void);
WKE_API void WKE_CALL wkeDestroyWebView(wkeWebView view);

// Binds the global JavaScript function name (ASCII) for every view; a later bind of the same
// name replaces it. A call passes at most argCount arguments; missing ones are undefined.
WKE_API void WKE_CALL jsBindFunction(const char* name, jsNativeFunction fn, unsigned int argCount);
// Argument index of the current call; undefined when the call has fewer.
WKE_API jsValue WKE_CALL jsArg(jsExecState es, int index);
// The value as text ("undefined" for undefined, numbers as JavaScript prints them); the
// pointer stays valid until the bound function returns.
WKE_API const wchar_t* WKE_CALL jsToStringW(jsExecState es, jsValue value);
WKE_API jsValue WKE_CALL jsUndefined(void);
// The address of the page that made the call, so the callee can check where it came from:
// for a web page its final URL after redirects, as requested (percent-encoded), for a local
// file "file:///" followed by the full path with "/" for "\" (C:\a\b.html gives
// file:///C:/a/b.html). Valid until the bound function returns; "" for a NULL state.
WKE_API const wchar_t* WKE_CALL jsGetPageUrlW(jsExecState es);

}  // extern "C"
