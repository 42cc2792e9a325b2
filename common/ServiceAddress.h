// Where the outside services live: the web service, the web site, the download host and the
// public host of the connectivity check. Each has a compiled-in default that the environment
// variable of its role overrides with a base address "http://host[:port]" (so tests can point
// the programs at a local server on any port). Every program reads them through here.
#pragma once

#include <string>

enum class ServiceRole {
    WebService,        // DOVRELER_WEB_SERVICE
    WebSite,           // DOVRELER_WEB_SITE
    DownloadHost,      // DOVRELER_DOWNLOAD_HOST
    ConnectivityHost,  // DOVRELER_CONNECTIVITY_HOST
};

struct ServiceAddress {
    std::string base;  // "http://host" or "http://host:port", no trailing slash
    std::string host;
    int port = 80;     // 80 unless the address names a port
};

// The address of a role, read afresh at each call. An override that is not of the form
// http://host[:port] (optionally with one trailing slash) is ignored with a debugger trace, and
// the default is used.
ServiceAddress GetServiceAddress(ServiceRole role);
