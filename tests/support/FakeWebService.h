// A fake web service for the tests: tests/peers/fake_web.py on a free loopback port, started by
// the test program itself (the program must run under Wine) and stopped by the destructor.
//
//     FakeWebService web;                                     // listening once constructed
//     web.ServeFile("/files/game.apk", dir.File("game.apk"));  // GET and HEAD, Range honoured
//     web.Answer("/pc/updateApp", FakeAnswer::Text("{\"version\":\"30\"}"));
//     DownloadToFile(web.Url("/files/game.apk").c_str(), ...);
//     EXPECT_EQ(web.Requests("/files/game.apk").at(0).Header("range"), "bytes=1000-");
//
// Routes match the request path after one round of percent-decoding, so the whole-path-encoded
// "/pc%2FupdateApp" hits the route "/pc/updateApp"; leading "//" collapse to "/". Newer routes
// win over older ones; a route's answers are used in order and its last answer repeats.
// Unrouted paths get 404. Every text (paths, bodies, headers) is a byte string and travels
// unchanged, so GBK and UTF-8 bodies can be scripted alike.
//
// The service also ends with its test program when that crashes: it holds a connection to the
// program (the lifeline) and stops when that connection closes; with no lifeline within 30 s of
// its start, and after 30 minutes in any case, it stops too.
//
// Errors (the service does not start, a control request fails) throw std::runtime_error, which
// GoogleTest reports as a failure of the running test.
#pragma once

#include "PeerProcess.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

// One scripted answer.
struct FakeAnswer {
    int status = 200;
    std::string contentType = "application/octet-stream";
    std::string body;        // the body, when file is empty
    std::string file;        // Windows path of a file whose bytes are the body
    std::string location;    // Location header; "{base}" becomes the service's base address
    std::vector<std::pair<std::string, std::string>> headers;  // sent as well
    bool ignoreRange = false;  // a Range request gets 200 and the whole body
    bool noLength = false;     // no Content-Length: the connection closes after the body
    int delayMs = 0;           // wait before answering
    int rateBytesPerSecond = 0;  // send the body at about this rate (0: at once)
    long long closeAfter = -1;   // close the connection after this many body bytes
    bool drop = false;           // close the connection without any answer

    static FakeAnswer Text(const std::string& body, int status = 200);
    static FakeAnswer File(const std::string& windowsPath);
    static FakeAnswer Redirect(const std::string& location, int status = 302);
    static FakeAnswer Drop();
};

// One logged request. A 200/206 answer with a body in progress has done == false.
struct FakeRequest {
    int seq = 0;
    long long ms = 0;                  // since the service started
    std::string method;
    std::string target;                // as received, e.g. "/pc%2FupdateApp?x=1"
    std::string path;                  // decoded once, e.g. "/pc/updateApp"
    std::string query;                 // raw, without "?"
    std::map<std::string, std::string> headers;  // lower-case names
    int status = 0;                    // 0 before the status line went out, -1 for a drop
    long long bytes = 0;               // body bytes sent
    bool done = false;

    // The value of a header (lower-case name), or "" when absent.
    std::string Header(const std::string& name) const;
    bool HasHeader(const std::string& name) const { return headers.count(name) != 0; }
};

class FakeWebService {
public:
    FakeWebService();
    ~FakeWebService();
    FakeWebService(const FakeWebService&) = delete;
    FakeWebService& operator=(const FakeWebService&) = delete;

    int Port() const { return peer_.ControlPort(); }
    const std::string& BaseUrl() const { return baseUrl_; }           // "http://127.0.0.1:<port>"
    std::string Url(const std::string& target) const { return baseUrl_ + target; }
    // The folder of the service's port file and of its own diagnostics (peer.log).
    const std::string& Folder() const { return peer_.Folder(); }

    // method "" answers any method; "GET" also answers HEAD. prefix: path is a path prefix.
    void Route(const std::string& method, const std::string& path, const std::vector<FakeAnswer>& answers,
               bool prefix = false);
    void Answer(const std::string& path, const FakeAnswer& answer) { Route("", path, {answer}); }
    void ServeFile(const std::string& path, const std::string& windowsPath) { Answer(path, FakeAnswer::File(windowsPath)); }
    void Redirect(const std::string& path, const std::string& location) { Answer(path, FakeAnswer::Redirect(location)); }

    // Drops every route and the request log.
    void Reset();

    // The request log in arrival order, all of it or the requests to one decoded path.
    std::vector<FakeRequest> Requests(const std::string& path = std::string()) const;

    // Waits until count requests (to path, when given) are logged; false after timeoutMs.
    bool WaitForRequests(size_t count, const std::string& path = std::string(), int timeoutMs = 10000) const;

    // Stops the service and waits until its port is closed; the destructor does it too.
    void Stop() { peer_.Stop(); }

private:
    PeerProcess peer_;
    std::string baseUrl_;
};
