// A test peer process: one of the Python 3 programs of tests/peers, started by the test program
// itself (the program must run under Wine) on free loopback ports and stopped at the end.
//
// The peer is started with "--ready <file> --log <file>"; once it listens it writes its ports,
// separated by blanks, into the ready file. The first port is its control port: plain HTTP with
// requests under "/_fake/". The starter holds the lifeline "GET /_fake/lifeline" open on it, so
// the peer also ends when its test program dies without cleaning up.
//
// Errors (the peer does not start, a control request fails) throw std::runtime_error, which
// GoogleTest reports as a failure of the running test.
#pragma once

#include "TempDir.h"

#include <winsock2.h>

#include <string>
#include <vector>

class PeerProcess {
public:
    // script: the peer's Unix path; what: its name in error texts; tag: names the folder of its
    // ready file and of its own diagnostics (peer.log).
    PeerProcess(const std::string& tag, const std::string& script, const std::string& what);
    ~PeerProcess();
    PeerProcess(const PeerProcess&) = delete;
    PeerProcess& operator=(const PeerProcess&) = delete;

    const std::vector<int>& Ports() const { return ports_; }
    int ControlPort() const { return ports_.empty() ? 0 : ports_[0]; }
    const std::string& Folder() const { return folder_.Path(); }

    // One control request; the body of a 200 answer, anything else throws.
    std::string Control(const char* method, const std::string& target, const std::string& body = std::string(),
                        int timeoutMs = 30000) const;

    // Asks the peer to end and waits until its control port is closed; the destructor does it too.
    void Stop();

    [[noreturn]] void Fail(const std::string& what) const;

    // The control APIs carry byte strings as Latin-1 code points: each byte is U+0000..U+00FF.
    static std::string ToWire(const std::string& bytes);
    static std::string FromWire(const std::string& utf8);
    static std::string PercentEncode(const std::string& bytes);
    // Wine's Unix path of a Windows path, for the peer's file system.
    static std::string UnixPath(const std::string& windowsPath);

private:
    std::string what_;
    TempDir folder_;
    std::vector<int> ports_;
    SOCKET lifeline_ = INVALID_SOCKET;
    bool winsock_ = false;
};
