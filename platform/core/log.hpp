// The engine's debug log: free text lines with a level, to stderr and to any
// capture that a test has installed.
#pragma once

#include <cstddef>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace eng {

enum class LogLevel { Info, Warning, Error };

void writeLog(LogLevel level, const std::string& line);
// How many error lines have been written since the process started.
std::size_t loggedErrorCount();

template <class... A>
std::string concat(const A&... parts) {
    std::ostringstream out;
    (out << ... << parts);
    return out.str();
}

template <class... A> void logInfo(const A&... parts) { writeLog(LogLevel::Info, concat(parts...)); }
template <class... A> void logWarning(const A&... parts) { writeLog(LogLevel::Warning, concat(parts...)); }
template <class... A> void logError(const A&... parts) { writeLog(LogLevel::Error, concat(parts...)); }

// Collects log lines while it lives (tests read them). Captures nest.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& lines() const { return lines_; }
    bool contains(const std::string& fragment) const;
    void clear() { lines_.clear(); }

private:
    friend void writeLog(LogLevel, const std::string&);
    std::vector<std::string> lines_;
    LogCapture* outer_;
};

// Quiet mode for benchmarks and the content check: info lines are not printed.
void setLogQuiet(bool quiet);

}  // namespace eng
