// A plain HTTP GET through WinInet that returns the answer's body as text.
#pragma once

#include "ServiceAddress.h"

#include <string>

// GET of path (sent unchanged; NULL asks for the root page) on the address's host and port
// (80 unless an override names another), always from the server, never from the cache. The
// status is not looked at: an error page's body comes back like any other. Each chunk read is
// kept up to its first NUL byte. Empty when the host cannot be reached; a failure while
// reading ends the body where it stands.
std::string HttpGetText(const char* path, const ServiceAddress& address);
