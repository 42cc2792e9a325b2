// A plain HTTP GET through WinInet that returns the answer's body as text.
#pragma once

#include "ServiceAddress.h"

#include <string>

// GET of path (sent unchanged; NULL asks for the root page) on the address's host and port
// (80 unless an override names another), always from the server, never from or into the cache
// and without cookies. The status is not looked at: an error page's body comes back like any
// other. Each chunk read is kept up to its first NUL byte. Empty when the host cannot be
// reached within 10 s or the body grows past 8 MiB; a failure while reading (also no data
// for 15 s) ends the body where it stands.
std::string HttpGetText(const char* path, const ServiceAddress& address);
