// The JavaScript function "jsCallBackPc" that the game-download pages call, bound in the web
// view with 2 arguments: jsCallBackPc("login") or jsCallBackPc(<JSON text of one app>, <kind>).
#pragma once

#include <wke.h>

// Posts WM_JS_CALLBACK to the main window with heap copies (new[]) of both arguments as UTF-16
// texts, which the window frees; a call from a page that is not the web service's or the
// bundled offline page posts nothing. Returns undefined. Runs on the UI thread inside wke.
jsValue WKE_CALL jsCallBackPc(jsExecState es);
