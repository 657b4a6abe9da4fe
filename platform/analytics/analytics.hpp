// The local analytics layer. Three analytics services stand behind small
// interfaces of the shape their SDKs have: app analytics (an event name with
// at most one text parameter, and a start-up dependency check), a social
// network's app events (a name, a numeric value and parameters) and the
// engine's own custom events (a name). All three write to one event log: a
// JSON-lines file in the save folder, one line per event, appended and flushed
// as it happens, and the same events in memory for tests to read.
//
// Game thread only; the dependency check delivers its result there too.
#pragma once

#include <cstdint>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace eng {

using AnalyticsValue = std::variant<int, double, std::string>;
using AnalyticsParameters = std::map<std::string, AnalyticsValue>;

struct AnalyticsEvent {
    enum class Service { App, Social, Custom };
    Service service = Service::Custom;
    std::string name;
    std::optional<double> value;     // social app events only
    AnalyticsParameters parameters;  // app events hold at most one, a text
    std::string at;                  // device date and time, ISO 8601 (empty without an engine)
    bool operator==(const AnalyticsEvent&) const = default;
};

// "app", "social", "custom": the service as the log file names it.
const char* analyticsServiceName(AnalyticsEvent::Service service);

// The event as its line in the log file (no line break).
std::string analyticsJsonLine(const AnalyticsEvent& event);

class AnalyticsLog {
public:
    static constexpr const char* FileName = "analytics.jsonl";
    // The file is moved to FileName + ".1" (replacing the older one) once it
    // reaches MaxFileBytes; memory keeps the newest MaxEventsInMemory events.
    static constexpr std::uintmax_t MaxFileBytes = 1u << 20;
    static constexpr size_t MaxEventsInMemory = 10000;

    // Keeps the event and appends its line to the file. A file that cannot be
    // written costs the file line only: one warning, until writing works again.
    void record(AnalyticsEvent event);

    const std::vector<AnalyticsEvent>& events() const { return events_; }
    // Forgets the events in memory; the file keeps its lines.
    void clear() { events_.clear(); }

    // The log file of the running engine's save folder; empty without one.
    static std::filesystem::path file();

private:
    void append(const AnalyticsEvent& event);
    std::vector<AnalyticsEvent> events_;
    bool writeFailing_ = false;
};

// The process's one event log.
AnalyticsLog& analytics();

// The app-analytics service.
struct AppAnalytics {
    enum class DependencyStatus { Available, Unavailable };

    static void logEvent(const std::string& name);
    static void logEvent(const std::string& name, const std::string& parameter, const std::string& value);

    // Checks that the event log can be written and hands the status to `done`
    // on the game thread at the start of the next frame, never inside this call.
    // Without a running engine there is no game thread: nothing is delivered.
    static void checkDependencies(std::function<void(DependencyStatus)> done);
};

// "Available", "Unavailable".
const char* dependencyStatusName(AppAnalytics::DependencyStatus status);

// The social network's app-event logger.
struct SocialAppEvents {
    static void logAppEvent(const std::string& name, double value, const AnalyticsParameters& parameters = {});
};

// The engine's own custom-event analytics.
struct CustomAnalytics {
    static void customEvent(const std::string& name);
};

}  // namespace eng
