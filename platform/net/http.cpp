/*
 * Fetches https, loopback http and file addresses, with one worker thread per accepted request,
 * while the owner polls for the result. The address is checked before the thread starts, and the
 * worker follows redirects itself so that it can compare each new address with the first. Worker,
 * curl callbacks and polling methods meet in one shared state guarded by a mutex. The outcome is
 * published in a single step, and ending a request means raising its cancel flag and joining the
 * worker.
 */
#include "platform/net/http.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <mutex>
#include <thread>

#include "platform/core/log.hpp"

namespace eng {

// The address, probe flag and options are set before the worker starts and stay unchanged, so they
// are read without the lock. The fields that change during a transfer need the mutex, except
// cancelled, which is atomic. The worker holds only a raw pointer to this, so it must be joined
// before the state is released.
struct HttpRequest::Shared {
    std::string url;
    bool probe = false;
    HttpOptions options;

    mutable std::mutex mutex;
    bool finished = false;
    bool succeeded = false;
    long status = 0;
    std::string error;
    std::string body;
    std::size_t received = 0;
    // Zero means that the length is not known yet.
    std::size_t total = 0;
    std::atomic<bool> cancelled{false};
    std::chrono::steady_clock::time_point lastByte;
    bool stalled = false;
    bool tooLong = false;
    std::thread worker;
};

namespace {

void initialiseCurl() {
    // Requests may start on several threads; call_once makes the others wait until the global
    // setup is complete.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::string lower(std::string s) {
    // tolower is undefined for negative values, so bytes above 127 must pass through unsigned
    // char.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

struct Parts {
    std::string scheme, host, port;
};

// The address's scheme, host and port (the scheme's default when none is given).
bool parseAddress(const std::string& url, Parts& out) {
    CURLU* u = curl_url();
    if (!u) return false;
    bool ok = curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK;
    // curl allocates the returned text, so it is copied and then released with curl_free. A part
    // that is absent leaves its field as it was.
    auto take = [&](CURLUPart part, std::string& into, unsigned flags) {
        char* value = nullptr;
        if (curl_url_get(u, part, &value, flags) == CURLUE_OK && value) into = value;
        curl_free(value);
    };
    if (ok) {
        take(CURLUPART_SCHEME, out.scheme, 0);
        take(CURLUPART_HOST, out.host, 0);
        // Filling in the default port makes an https address without a port equal to one that
        // names 443, which the redirect check depends on.
        take(CURLUPART_PORT, out.port, CURLU_DEFAULT_PORT);
        out.scheme = lower(out.scheme);
        out.host = lower(out.host);
    }
    curl_url_cleanup(u);
    return ok;
}

bool loopbackHost(const std::string& host) {
    if (host == "localhost" || host == "[::1]" || host == "::1") return true;
    if (host.rfind("127.", 0) != 0) return false;
    int dots = 0;
    for (char c : host) {
        if (c == '.')
            ++dots;
        else if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    }
    return dots == 3;
}

std::size_t onBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* s = static_cast<HttpRequest::Shared*>(user);
    const std::size_t n = size * count;
    std::lock_guard lock(s->mutex);
    s->lastByte = std::chrono::steady_clock::now();
    // The limit is inclusive: with maxBytes 100 and 90 bytes held, 10 more fit and 11 do not.
    // Returning less than n makes curl abort the transfer, and tooLong tells run() the reason.
    if (s->body.size() + n > s->options.maxBytes) {
        s->tooLong = true;
        return 0;
    }
    s->body.append(data, n);
    s->received = s->body.size();
    return n;
}

// Headers are not stored, but they count as a sign of life and restart the stall clock. The full
// size must be returned or curl aborts.
std::size_t onHeader(char*, std::size_t size, std::size_t count, void* user) {
    auto* s = static_cast<HttpRequest::Shared*>(user);
    std::lock_guard lock(s->mutex);
    s->lastByte = std::chrono::steady_clock::now();
    return size * count;
}

// curl calls this while no data arrives as well, which is how a cancel or a stall is noticed on a
// silent connection. A non-zero return ends the transfer.
int onProgress(void* user, curl_off_t total, curl_off_t, curl_off_t, curl_off_t) {
    auto* s = static_cast<HttpRequest::Shared*>(user);
    if (s->cancelled) return 1;
    std::lock_guard lock(s->mutex);
    if (total > 0) s->total = static_cast<std::size_t>(total);
    if (std::chrono::steady_clock::now() - s->lastByte > s->options.stall) {
        s->stalled = true;
        return 1;
    }
    return 0;
}

// All result fields change under one lock, so whoever sees finished as true also reads the final
// status and error.
void finish(HttpRequest::Shared& s, bool ok, long status, std::string error) {
    std::lock_guard lock(s.mutex);
    s.finished = true;
    s.succeeded = ok;
    s.status = status;
    s.error = std::move(error);
    if (ok && s.total == 0) s.total = s.received;
}

void run(HttpRequest::Shared* s) {
    CURL* curl = curl_easy_init();
    if (!curl) {
        finish(*s, false, 0, "the HTTP client could not start");
        return;
    }
    // A working copy that changes with each redirect, while url() keeps returning the address
    // first asked for.
    std::string url = s->url;
    Parts first;
    parseAddress(url, first);
    for (int hop = 0;; ++hop) {
        curl_easy_reset(curl);
        {
            std::lock_guard lock(s->mutex);
            // Whatever body a redirect carried is dropped before the next hop. The clock must be
            // set here too, or the first progress call would measure the stall from an unset or
            // old time.
            s->body.clear();
            s->received = s->total = 0;
            s->lastByte = std::chrono::steady_clock::now();
        }
        const long stallMs = static_cast<long>(s->options.stall.count());
        curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https,file");
        // curl must not follow redirects by itself, because the new address has to be checked
        // before anything is sent to it.
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
        // Keeps curl from using signals for its timeouts, which does not suit a worker thread.
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, stallMs);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onBody);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, s);
        curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, onHeader);
        curl_easy_setopt(curl, CURLOPT_HEADERDATA, s);
        // Progress calls are off by default, and without them neither cancelling nor the stall
        // limit would work.
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, s);
        if (s->probe) curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
        const CURLcode rc = curl_easy_perform(curl);
        long status = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        if (rc != CURLE_OK) {
            std::string why = curl_easy_strerror(rc);
            {
                std::lock_guard lock(s->mutex);
                // An abort from a callback reaches this point only as a general curl error, so the
                // flags supply the real reason. A cancel takes precedence over the others.
                if (s->cancelled)
                    why = "cancelled";
                else if (s->stalled)
                    why = concat("no byte arrived for ", s->options.stall.count(), " ms");
                else if (s->tooLong)
                    why = concat("the answer is longer than ", s->options.maxBytes, " bytes");
            }
            finish(*s, false, status, why);
            break;
        }
        // File transfers have no HTTP status, and their 0 would fail the range check below.
        if (first.scheme == "file") {
            finish(*s, true, 0, "");
            break;
        }
        if (status >= 300 && status < 400) {
            char* location = nullptr;
            // curl gives the target as an absolute address, even for a relative Location. The text
            // belongs to the handle, so it is copied into url before the next transfer.
            curl_easy_getinfo(curl, CURLINFO_REDIRECT_URL, &location);
            Parts next;
            if (!location || !parseAddress(location, next)) {
                finish(*s, false, status, concat("redirect (", status, ") without a usable address"));
                break;
            }
            // Compared with the first address, not the previous hop. A step from https to http, or
            // to another port on the same host, is refused as well.
            if (next.scheme != first.scheme || next.host != first.host || next.port != first.port) {
                finish(*s, false, status, concat("redirect to another host refused: ", location));
                break;
            }
            // hop starts at 0, so five redirects are followed and a sixth ends the request.
            if (hop >= 5) {
                finish(*s, false, status, "too many redirects");
                break;
            }
            url = location;
            continue;
        }
        if (status < 200 || status >= 300) {
            // The body received with an error answer is kept, so body() can still return it.
            finish(*s, false, status, concat("the server answered ", status));
            break;
        }
        finish(*s, true, status, "");
        break;
    }
    curl_easy_cleanup(curl);
}

std::shared_ptr<HttpRequest> start(const std::string& url, bool probe, const HttpOptions& options) {
    auto shared = std::make_shared<HttpRequest::Shared>();
    shared->url = url;
    shared->probe = probe;
    shared->options = options;
    std::string why;
    if (!httpAddressAllowed(url, &why)) {
        logWarning("HTTP: refused '", url, "': ", why);
        // A refused address gives a request that is already finished and has no thread, so callers
        // handle it like any other failure.
        finish(*shared, false, 0, why);
    } else {
        initialiseCurl();
        shared->worker = std::thread(run, shared.get());
    }
    return std::make_shared<HttpRequest>(shared);
}

}  // namespace

namespace {
// Thirty seconds until changed.
std::atomic<long long> g_defaultStallMs{30000};
}

std::chrono::milliseconds defaultHttpStall() { return std::chrono::milliseconds(g_defaultStallMs.load()); }
void setDefaultHttpStall(std::chrono::milliseconds stall) { g_defaultStallMs = stall.count(); }

// why may be null and is written only on refusal.
bool httpAddressAllowed(const std::string& url, std::string* why) {
    auto refuse = [&](const char* reason) {
        if (why) *why = reason;
        return false;
    };
    Parts parts;
    if (url.empty() || !parseAddress(url, parts)) return refuse("not an address");
    if (parts.scheme == "https") return parts.host.empty() ? refuse("an https address without a host") : true;
    if (parts.scheme == "http")
        return loopbackHost(parts.host) ? true : refuse("plain http is only accepted on the loopback address");
    if (parts.scheme == "file")
        return parts.host.empty() || parts.host == "localhost" ? true : refuse("a file address on another host");
    return refuse("only https, loopback http and file addresses are accepted");
}

HttpRequest::HttpRequest(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}

HttpRequest::~HttpRequest() {
    // The flag goes up before the join; otherwise the destructor would wait for the whole
    // transfer. Even so it blocks until curl next calls onProgress() or the transfer ends.
    shared_->cancelled = true;
    if (shared_->worker.joinable()) shared_->worker.join();
}

const std::string& HttpRequest::url() const { return shared_->url; }

bool HttpRequest::finished() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->finished;
}

bool HttpRequest::succeeded() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->succeeded;
}

float HttpRequest::progress() const {
    std::lock_guard lock(shared_->mutex);
    // Success counts as 1 even for an empty answer, and an unknown length as 0. In between, 250 of
    // 1000 bytes give 0.25.
    if (shared_->succeeded) return 1.0f;
    if (shared_->total == 0) return 0.0f;
    return std::min(1.0f, static_cast<float>(shared_->received) / static_cast<float>(shared_->total));
}

std::size_t HttpRequest::bytesReceived() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->received;
}

long HttpRequest::status() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->status;
}

std::string HttpRequest::error() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->error;
}

// Returns a copy made under the lock, because the worker may still be appending.
std::string HttpRequest::body() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->body;
}

// Returns only after the worker has ended, so finished() is then true. A request that had already
// succeeded keeps its result, and calling this again does nothing more.
void HttpRequest::cancel() {
    shared_->cancelled = true;
    if (shared_->worker.joinable()) shared_->worker.join();
}

std::shared_ptr<HttpRequest> httpGet(const std::string& url, const HttpOptions& options) {
    return start(url, false, options);
}

// Sends the request without asking for a body, so the outcome lies in status() and succeeded().
std::shared_ptr<HttpRequest> httpProbe(const std::string& url, const HttpOptions& options) {
    return start(url, true, options);
}

}  // namespace eng
