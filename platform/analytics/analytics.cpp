/*
 * Turns the calls of three small services into events and passes them to one shared log. Each
 * logging call builds an event stamped with the device time, fills in its value or parameters, and
 * hands it to record(), which first appends a JSON line to the file and then keeps the event in
 * memory. File trouble stays inside the log, so callers get no error back. The file and the time
 * stamp need a running engine, while the list in memory works without one.
 */
#include "platform/analytics/analytics.hpp"

#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"

namespace eng {

namespace {

std::string deviceTimeNow() { return hasEngine() ? engine().deviceClock().now().iso8601() : std::string(); }

AnalyticsEvent event(AnalyticsEvent::Service service, const std::string& name) {
    AnalyticsEvent e;
    e.service = service;
    e.name = name;
    e.at = deviceTimeNow();
    return e;
}

}  // namespace

const char* analyticsServiceName(AnalyticsEvent::Service service) {
    switch (service) {
        case AnalyticsEvent::Service::App: return "app";
        case AnalyticsEvent::Service::Social: return "social";
        case AnalyticsEvent::Service::Custom: return "custom";
    }
    return "?";
}

std::string analyticsJsonLine(const AnalyticsEvent& e) {
    // Ordered, so a line reads service, name, value, parameters, time.
    nlohmann::ordered_json j;
    j["service"] = analyticsServiceName(e.service);
    j["name"] = e.name;
    // The key is left out when no value was set, so a logged 0 still appears as a real 0.
    if (e.value) j["value"] = *e.value;
    if (!e.parameters.empty()) {
        nlohmann::ordered_json params = nlohmann::ordered_json::object();
        for (const auto& entry : e.parameters) {
            const std::string& key = entry.first;
            // The visitor stores the variant's own type, so int 3 is written as 3 and text "3"
            // keeps its quotes.
            std::visit([&params, &key](const auto& v) { params[key] = v; }, entry.second);
        }
        j["parameters"] = std::move(params);
    }
    if (!e.at.empty()) j["at"] = e.at;
    return j.dump();
}

// ---- the log ----

std::filesystem::path AnalyticsLog::file() {
    if (!hasEngine() || engine().config().saveDir.empty()) return {};
    return engine().config().saveDir / FileName;
}

void AnalyticsLog::record(AnalyticsEvent event) {
    // Written out before the move below empties the event.
    append(event);
    // Makes room before adding: with 10000 events held, 10000 - 10000 + 1 = 1 oldest event goes,
    // and the push brings the count back to 10000.
    if (events_.size() >= MaxEventsInMemory)
        events_.erase(events_.begin(), events_.begin() + static_cast<std::ptrdiff_t>(events_.size() - MaxEventsInMemory + 1));
    events_.push_back(std::move(event));
}

void AnalyticsLog::append(const AnalyticsEvent& event) {
    std::filesystem::path path = file();
    if (path.empty()) return;
    std::error_code ec;
    // A missing file sets ec and returns the largest uintmax_t, so without the !ec test the first
    // write would try to rotate. A file of exactly 1048576 bytes is moved.
    if (std::filesystem::file_size(path, ec) >= MaxFileBytes && !ec) {
        std::filesystem::path older = path;
        older += ".1";
        std::filesystem::rename(path, older, ec);
    }
    std::ofstream out(path, std::ios::binary | std::ios::app);
    if (out) {
        out << analyticsJsonLine(event) << '\n';
        out.flush();
    }
    // Tested after the flush, since buffered output may fail only there.
    if (out) {
        writeFailing_ = false;
        return;
    }
    // Analytics never stop the game; one line says the file falls behind.
    if (!writeFailing_) logWarning("analytics: cannot write ", path.string(), "; events are kept in memory only");
    writeFailing_ = true;
}

AnalyticsLog& analytics() {
    static AnalyticsLog log;
    return log;
}

// ---- the three services ----

void AppAnalytics::logEvent(const std::string& name) { analytics().record(event(AnalyticsEvent::Service::App, name)); }

void AppAnalytics::logEvent(const std::string& name, const std::string& parameter, const std::string& value) {
    AnalyticsEvent e = event(AnalyticsEvent::Service::App, name);
    e.parameters[parameter] = value;
    analytics().record(std::move(e));
}

void AppAnalytics::checkDependencies(std::function<void(DependencyStatus)> done) {
    if (!hasEngine()) return;
    std::filesystem::path path = AnalyticsLog::file();
    bool writable = false;
    if (!path.empty()) {
        // Append mode creates a missing file but leaves existing lines alone.
        std::ofstream probe(path, std::ios::binary | std::ios::app);
        writable = static_cast<bool>(probe);
    }
    DependencyStatus status = writable ? DependencyStatus::Available : DependencyStatus::Unavailable;
    engine().post([done = std::move(done), status] {
        if (done) done(status);
    });
}

const char* dependencyStatusName(AppAnalytics::DependencyStatus status) {
    switch (status) {
        case AppAnalytics::DependencyStatus::Available: return "Available";
        case AppAnalytics::DependencyStatus::Unavailable: return "Unavailable";
    }
    return "?";
}

void SocialAppEvents::logAppEvent(const std::string& name, double value, const AnalyticsParameters& parameters) {
    AnalyticsEvent e = event(AnalyticsEvent::Service::Social, name);
    e.value = value;
    e.parameters = parameters;
    analytics().record(std::move(e));
}

void CustomAnalytics::customEvent(const std::string& name) {
    analytics().record(event(AnalyticsEvent::Service::Custom, name));
}

}  // namespace eng
