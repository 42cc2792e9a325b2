// The one way the page library includes RapidJSON. Its assertions stay on and throw
// JsonAssertFailure instead of aborting the host program, so a slip shows as a failed read;
// the readers still test a value's kind before they ask it for anything.
#pragma once

#include <stdexcept>

struct JsonAssertFailure : std::logic_error {
    using std::logic_error::logic_error;
};

#ifdef RAPIDJSON_ASSERT
#error "RapidJSON must be included through RapidJsonSetup.h"
#endif
#define RAPIDJSON_ASSERT(x) ((x) ? (void)0 : throw JsonAssertFailure("RapidJSON assertion: " #x))

#include <rapidjson/document.h>
