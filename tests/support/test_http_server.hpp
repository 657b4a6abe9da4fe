// A small HTTP/1.1 server on 127.0.0.1 for tests: it serves the files of one
// folder (GET and HEAD; one request per connection) on a free port, and can be
// told to misbehave for one path or for every path:
//
//   testing_support::TestHttpServer server(folder);
//   server.baseUrl()                          // "http://127.0.0.1:PORT/"
//   server.setRule("AssetBundles", HttpRule::failWith(500));
//   server.setRule("", HttpRule::delayed(2s)); // "" = every path without a rule of its own
//   server.requests()                         // {"GET /AssetBundles", ...}, oldest first
//
// Paths are the request path without its leading "/"; a path that leaves the
// folder is answered 404. Each connection runs on its own thread, so answers
// may overlap; the destructor stops every delay at once and joins them.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

struct HttpRule {
    int status = 0;                         // answer this status with a short body instead of the file
    std::chrono::milliseconds delay{0};     // wait this long before answering
    std::size_t bytesPerSecond = 0;         // throttle the body (0: as fast as possible)
    std::size_t cutAfter = std::size_t(-1); // close the connection after this many body bytes
    bool corrupt = false;                   // flip bits of every body byte (the length stays)
    std::string location;                   // answer 302 with this Location header

    static HttpRule failWith(int status) { HttpRule r; r.status = status; return r; }
    static HttpRule delayed(std::chrono::milliseconds time) { HttpRule r; r.delay = time; return r; }
    static HttpRule throttled(std::size_t perSecond) { HttpRule r; r.bytesPerSecond = perSecond; return r; }
    static HttpRule cut(std::size_t after) { HttpRule r; r.cutAfter = after; return r; }
    static HttpRule corrupted() { HttpRule r; r.corrupt = true; return r; }
    static HttpRule redirect(std::string to) { HttpRule r; r.location = std::move(to); return r; }
};

class TestHttpServer {
public:
    explicit TestHttpServer(std::filesystem::path folder);
    ~TestHttpServer();
    TestHttpServer(const TestHttpServer&) = delete;
    TestHttpServer& operator=(const TestHttpServer&) = delete;

    std::string baseUrl() const;  // ends in "/"
    int port() const { return port_; }

    void setRule(const std::string& path, HttpRule rule);
    void clearRules();

    // "METHOD /path" of every request received, oldest first.
    std::vector<std::string> requests() const;
    // How many requests asked for this path (without its leading "/").
    std::size_t requestCount(const std::string& path) const;
    void clearLog();

private:
    void acceptLoop();
    void serve(int connection);
    bool pause(std::chrono::milliseconds time);  // false once the server stops
    HttpRule ruleFor(const std::string& path) const;

    std::filesystem::path folder_;
    int listener_ = -1;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::condition_variable stopSignal_;
    bool stopping_ = false;
    std::map<std::string, HttpRule> rules_;
    std::vector<std::string> log_;
    std::vector<std::thread> connections_;
    std::thread acceptor_;
};

}  // namespace testing_support
