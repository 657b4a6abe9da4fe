// HTTP(S) GET requests and probes, run by libcurl on a worker thread of their
// own and polled on the game thread (the handle never blocks, except that its
// destructor and cancel() wait a moment for the worker to stop).
//
//   auto request = eng::httpGet(url);          // or eng::httpProbe(url)
//   every frame: request->progress(); if (request->finished()) ...
//   request->succeeded(), status(), error(), body()
//
// Addresses: https anywhere; plain http only on the loopback host (127.x.x.x,
// ::1, localhost); file:// for a local path. Anything else fails at once with
// an error and nothing is sent. A redirect is followed (at most 5 times) only to
// the same scheme, host and port; any other redirect fails the request.
// Time limits: a request fails when no byte has arrived for `stall` (30 s by
// default), while connecting as well as during the transfer. TLS certificates
// are checked the normal way.
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

namespace eng {

// The stall limit of requests made with the default options: 30 s (tests shorten it).
std::chrono::milliseconds defaultHttpStall();
void setDefaultHttpStall(std::chrono::milliseconds stall);

struct HttpOptions {
    std::chrono::milliseconds stall = defaultHttpStall();
    std::size_t maxBytes = std::size_t{512} << 20;  // a longer body fails the request
};

class HttpRequest {
public:
    struct Shared;
    explicit HttpRequest(std::shared_ptr<Shared> shared);
    ~HttpRequest();  // cancels a request still running
    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;

    const std::string& url() const;
    bool finished() const;
    // Finished with a whole body (a probe: with an answer) and, over HTTP, a 2xx status.
    bool succeeded() const;
    // 0 to 1: bytes received over the announced size; 0 while no size is known, 1 once succeeded.
    float progress() const;
    std::size_t bytesReceived() const;
    long status() const;        // the last HTTP status; 0 for file:// and when nothing answered
    std::string error() const;  // empty when succeeded
    std::string body() const;   // the bytes received (whole only when succeeded)
    void cancel();              // stops a running request, which then reads as failed ("cancelled")

private:
    std::shared_ptr<Shared> shared_;
};

std::shared_ptr<HttpRequest> httpGet(const std::string& url, const HttpOptions& options = {});
// Asks for the address without its body (a HEAD request; a file:// probe checks the file).
std::shared_ptr<HttpRequest> httpProbe(const std::string& url, const HttpOptions& options = {});

// Whether the address is one the client fetches at all; `why` gets the reason when not.
bool httpAddressAllowed(const std::string& url, std::string* why = nullptr);

}  // namespace eng
