/*
 * Serves files from a folder over loopback HTTP and misbehaves on request, so that download code
 * can be tested against delays, errors, redirects, damaged or cut bodies and slow transfers. One
 * thread accepts connections and gives each its own thread, which reads a request head, logs it,
 * looks up the rule for its path and answers. A single mutex guards the rules, the log, the thread
 * list and the stop flag. The destructor sets that flag, wakes the waiting threads and joins them
 * all before closing the listener.
 */
#include "support/test_http_server.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

namespace testing_support {

namespace {

// A send may take only part of the data, so it repeats until all is gone. MSG_NOSIGNAL turns a
// peer that hung up into a false result instead of a SIGPIPE that would end the test process.
bool sendAll(int fd, const char* data, std::size_t n) {
    while (n > 0) {
        const ssize_t sent = ::send(fd, data, n, MSG_NOSIGNAL);
        if (sent <= 0) return false;
        data += sent;
        n -= static_cast<std::size_t>(sent);
    }
    return true;
}

// The request head, up to the blank line; empty when the peer sent none.
std::string readHead(int fd) {
    std::string head;
    char buffer[1024];
    // Reads until the blank line, 64 KB, a closed connection or five seconds without data. In the
    // last three cases the caller gets whatever had arrived.
    while (head.find("\r\n\r\n") == std::string::npos && head.size() < 64 * 1024) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 5000) <= 0) break;
        const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
        if (got <= 0) break;
        head.append(buffer, static_cast<std::size_t>(got));
    }
    return head;
}

const char* reason(int status) {
    switch (status) {
    case 200: return "OK";
    case 302: return "Found";
    case 400: return "Bad Request";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

}  // namespace

TestHttpServer::TestHttpServer(std::filesystem::path folder) : folder_(std::move(folder)) {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    if (listener_ < 0) throw std::runtime_error("test HTTP server: no socket");
    int yes = 1;
    ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port, which getsockname reads back below, so several
    // servers can run at once.
    address.sin_port = 0;
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listener_, 64) != 0) {
        ::close(listener_);
        throw std::runtime_error("test HTTP server: cannot listen on 127.0.0.1");
    }
    socklen_t length = sizeof address;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    // Started last, because the loop uses the listener.
    acceptor_ = std::thread([this] { acceptLoop(); });
}

TestHttpServer::~TestHttpServer() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    stopSignal_.notify_all();
    // The acceptor is joined first, so no connection thread can be added after the list is taken.
    acceptor_.join();
    std::vector<std::thread> running;
    {
        std::lock_guard lock(mutex_);
        // The threads are moved out and joined without the lock, since they need the same mutex to
        // finish their requests.
        running.swap(connections_);
    }
    for (auto& t : running) t.join();
    ::close(listener_);
}

std::string TestHttpServer::baseUrl() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

void TestHttpServer::setRule(const std::string& path, HttpRule rule) {
    std::lock_guard lock(mutex_);
    rules_[path] = std::move(rule);
}

void TestHttpServer::clearRules() {
    std::lock_guard lock(mutex_);
    rules_.clear();
}

std::vector<std::string> TestHttpServer::requests() const {
    std::lock_guard lock(mutex_);
    return log_;
}

std::size_t TestHttpServer::requestCount(const std::string& path) const {
    std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(std::count_if(log_.begin(), log_.end(), [&](const std::string& line) {
        const auto space = line.find(' ');
        // A log line looks like "GET /a/b". Skipping the space and the slash leaves "a/b", so
        // paths are given without a leading slash, and GET and HEAD both count.
        return space != std::string::npos && line.substr(space + 2) == path;
    }));
}

void TestHttpServer::clearLog() {
    std::lock_guard lock(mutex_);
    log_.clear();
}

// The exact path wins, then the rule stored under the empty path, then a default rule. Returning a
// copy keeps an answer in progress unaffected by later rule changes.
HttpRule TestHttpServer::ruleFor(const std::string& path) const {
    std::lock_guard lock(mutex_);
    if (auto it = rules_.find(path); it != rules_.end()) return it->second;
    if (auto it = rules_.find(""); it != rules_.end()) return it->second;
    return {};
}

// Returns true when the full time has passed and false as soon as the server is stopping. The
// mutex is released during the wait.
bool TestHttpServer::pause(std::chrono::milliseconds time) {
    std::unique_lock lock(mutex_);
    return !stopSignal_.wait_for(lock, time, [this] { return stopping_; });
}

void TestHttpServer::acceptLoop() {
    for (;;) {
        {
            std::lock_guard lock(mutex_);
            if (stopping_) return;
        }
        pollfd p{listener_, POLLIN, 0};
        // The short timeout brings the loop back to the stop flag about every 50 ms, even when
        // nobody connects.
        if (::poll(&p, 1, 50) <= 0) continue;
        const int connection = ::accept(listener_, nullptr, nullptr);
        if (connection < 0) continue;
        std::lock_guard lock(mutex_);
        // Finished threads stay in the list until the destructor joins them.
        connections_.emplace_back([this, connection] {
            serve(connection);
            ::close(connection);
        });
    }
}

void TestHttpServer::serve(int connection) {
    const std::string head = readHead(connection);
    std::istringstream line(head.substr(0, head.find("\r\n")));
    std::string method, target;
    line >> method >> target;
    if (method.empty()) return;
    std::string path = target.substr(0, target.find('?'));
    if (!path.empty() && path[0] == '/') path.erase(0, 1);
    {
        // Logged before any delay, so a request still being held back is already counted.
        std::lock_guard lock(mutex_);
        log_.push_back(method + " /" + path);
    }
    const HttpRule rule = ruleFor(path);
    if (rule.delay.count() > 0 && !pause(rule.delay)) return;

    auto answer = [&](int status, const std::string& extra, const std::string& body) {
        std::string out = "HTTP/1.1 " + std::to_string(status) + " " + reason(status) + "\r\n" + extra +
                          "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n";
        if (method != "HEAD") out += body;
        sendAll(connection, out.data(), out.size());
    };
    // A redirect takes precedence over a fixed status, and both over the file.
    if (!rule.location.empty()) return answer(302, "Location: " + rule.location + "\r\n", "");
    if (rule.status != 0) return answer(rule.status, "", std::string(reason(rule.status)) + "\n");
    if (method != "GET" && method != "HEAD") return answer(400, "", "bad request\n");

    const std::filesystem::path file = (folder_ / path).lexically_normal();
    const auto rel = file.lexically_relative(folder_.lexically_normal());
    // The path is normalised first: "a/../b" becomes "b" and is served, while "../b" still begins
    // with ".." and gets a 404, as does an empty path.
    const bool inside = !path.empty() && !rel.empty() && *rel.begin() != "..";
    std::ifstream in(file, std::ios::binary);
    if (!inside || !std::filesystem::is_regular_file(file) || !in) return answer(404, "", "not found\n");
    std::string body((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Flips bits in each byte but keeps the length, so only a check of the contents can notice.
    if (rule.corrupt)
        for (char& c : body) c = static_cast<char>(c ^ 0x5a);

    const std::string headers = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) +
                                "\r\nContent-Type: application/octet-stream\r\nConnection: close\r\n\r\n";
    if (!sendAll(connection, headers.data(), headers.size()) || method == "HEAD") return;
    // The header has already announced the full size, so a cut leaves the client with fewer bytes
    // than promised.
    const std::size_t limit = std::min(body.size(), rule.cutAfter);
    // Sends a tenth of the rate every 100 ms: 1000 bytes per second become pieces of 100. The
    // minimum of 1 keeps rates below 10 moving.
    const std::size_t chunk = rule.bytesPerSecond > 0 ? std::max<std::size_t>(1, rule.bytesPerSecond / 10) : limit;
    for (std::size_t at = 0; at < limit;) {
        const std::size_t n = std::min(chunk, limit - at);
        if (!sendAll(connection, body.data() + at, n)) return;
        at += n;
        if (rule.bytesPerSecond > 0 && at < limit && !pause(std::chrono::milliseconds(100))) return;
    }
    if (limit < body.size()) ::shutdown(connection, SHUT_RDWR);
}

}  // namespace testing_support
