// Runs a call into an outside library so that a structured exception inside it (an access
// violation, say) ends only that call.
#pragma once

// True when call returned; false when it raised a structured exception of error severity, whose
// effects up to that point stay. The guard sees the exception first, so even one the callee would
// handle itself ends the call: guard only calls into libraries that are not expected to raise.
// Calls nest on one thread; each thread guards its own.
bool RunGuarded(void (*call)(void* context), void* context);
