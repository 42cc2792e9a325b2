// The exported C functions. None lets an exception out.
#include "JsBindings.h"
#include "WebView.h"
#include "wke.h"

namespace {

// Checked by wkeCreateWebView alone; the other functions work without it.
bool g_started = false;

}  // namespace

extern "C" {

WKE_API void WKE_CALL wkeInit(void) { g_started = true; }

// Drops the bindings, but views that still exist are not destroyed.
WKE_API void WKE_CALL wkeShutdown(void)
{
    g_started = false;
    wke::ClearBindings();
}

// Null means that wkeInit has not run or that creation threw.
WKE_API wkeWebView WKE_CALL wkeCreateWebView(void)
{
    if (!g_started)
        return nullptr;
    try {
        return wke::WebView::Create();
    } catch (const std::exception&) {
        return nullptr;
    }
}

WKE_API void WKE_CALL wkeDestroyWebView(wkeWebView view) { delete static_cast<wke::WebView*>(view); }

// A binding that throws is dropped silently, as there is no return value to report it.
WKE_API void WKE_CALL jsBindFunction(const char* name, jsNativeFunction fn, unsigned int argCount)
{
    try {
        wke::BindFunction(name, fn, argCount);
    } catch (const std::exception&) {
    }
}

WKE_API jsValue WKE_CALL jsArg(jsExecState es, int index) { return wke::ArgumentValue(es, index); }

WKE_API const wchar_t* WKE_CALL jsToStringW(jsExecState es, jsValue value) { return wke::ValueText(es, value); }

WKE_API jsValue WKE_CALL jsUndefined(void) { return 0; }

// The text belongs to the state's own string, so the pointer must not outlive es.
WKE_API const wchar_t* WKE_CALL jsGetPageUrlW(jsExecState es) { return es ? es->pageUrl.c_str() : L""; }

}  // extern "C"
