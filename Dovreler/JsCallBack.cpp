#include "JsCallBack.h"

#include "GamePageOrigin.h"
#include "MainGlobals.h"
#include "ProgramHelpers.h"
#include "Trace.h"
#include "WindowMessages.h"

#include <string.h>

namespace {

wchar_t* HeapCopy(const wchar_t* text)
{
    const size_t length = text != nullptr ? wcslen(text) : 0;
    wchar_t* copy = new wchar_t[length + 1];
    if (length > 0)
        memcpy(copy, text, length * sizeof(wchar_t));
    copy[length] = L'\0';
    return copy;
}

}  // namespace

jsValue WKE_CALL jsCallBackPc(jsExecState es)
{
    // Only the service's own pages may add tiles or open the login; the page's address is not
    // traced, since the logged-in page's address carries the password.
    const wchar_t* page = jsGetPageUrlW(es);
    if (!IsTrustedGamePage(page != nullptr ? page : L"", GetServiceAddress(ServiceRole::WebService), GetExeDirW())) {
        Trace(L"Dovreler  jsCallBackPc___not a page of the web service, ignored");
        return jsUndefined();
    }
    wchar_t* first = HeapCopy(jsToStringW(es, jsArg(es, 0)));
    wchar_t* second = HeapCopy(jsToStringW(es, jsArg(es, 1)));
    if (IsWindow(MainWindowHandle) &&
        PostMessageW(MainWindowHandle, WM_JS_CALLBACK, reinterpret_cast<WPARAM>(first),
                     reinterpret_cast<LPARAM>(second)))
        return jsUndefined();
    delete[] first;
    delete[] second;
    return jsUndefined();
}
