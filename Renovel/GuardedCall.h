// Runs a call into an outside library so that a structured exception inside it (an access
// violation, say) ends only that call.
#pragma once

// True when call returned; false when it raised a structured exception, whose effects up to that
// point stay. Calls nest on one thread; each thread guards its own.
bool RunGuarded(void (*call)(void* context), void* context);
