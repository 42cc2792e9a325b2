// Which pages may call the main window from the game-download web view: pages of the web
// service's own host (http, same host and port) and the bundled offline page. Any other page
// (a link or redirect that left the service, a file elsewhere) is not trusted.
#pragma once

#include "ServiceAddress.h"

#include <string>

// pageUrl as the web view reports it: an http(s) address as requested, or "file:///" and the
// full path with "/" for "\". programFolder without a trailing backslash.
bool IsTrustedGamePage(const std::wstring& pageUrl, const ServiceAddress& service,
                       const std::wstring& programFolder);
