/*
 * Each line goes to every live capture and reaches stderr only when there is none. Captures form a
 * stack through outer_, so they must be destroyed in reverse order of creation. Errors are counted
 * before any filter, so captured ones count too.
 */
#include "platform/core/log.hpp"

#include <atomic>
#include <cstdio>

namespace eng {

namespace {
LogCapture* g_capture = nullptr;
std::atomic<std::size_t> g_errors{0};
bool g_quiet = false;

const char* prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "";
        case LogLevel::Warning: return "warning: ";
        case LogLevel::Error: return "error: ";
    }
    return "";
}
}  // namespace

LogCapture::LogCapture() : outer_(g_capture) { g_capture = this; }
LogCapture::~LogCapture() { g_capture = outer_; }

bool LogCapture::contains(const std::string& fragment) const {
    for (const auto& line : lines_)
        if (line.find(fragment) != std::string::npos) return true;
    return false;
}

void setLogQuiet(bool quiet) { g_quiet = quiet; }

std::size_t loggedErrorCount() { return g_errors; }

void writeLog(LogLevel level, const std::string& line) {
    if (level == LogLevel::Error) ++g_errors;
    std::string full = std::string(prefix(level)) + line;
    // With two nested captures both get the line, prefix included, so a search for "error: " works
    // in either.
    for (LogCapture* c = g_capture; c; c = c->outer_) c->lines_.push_back(full);
    if (g_capture) return;  // captured lines stay out of the test output
    if (g_quiet && level == LogLevel::Info) return;
    std::fprintf(stderr, "%s\n", full.c_str());
}

}  // namespace eng
