/*
 * Runs a cooldown from a start time kept in the preferences as decimal text. start() restores that
 * time, or begins the first cooldown; update() then asks IsTimerReady() each frame and refreshes
 * the shown time until the answer is true. That answer clears amountClaimed, which ends the
 * polling until ChestClick() stores a new start.
 */
#include "state/timer.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/storage/prefs.hpp"
#include "state/my_utils.hpp"

namespace fk {

namespace {

constexpr uint64_t TicksPerMs = 10000;

uint64_t nowTicks() {
    int64_t ticks = eng::engine().deviceClock().now().ticks();
    // A negative reading becomes 0, as the unsigned cast would turn it into a huge time.
    return ticks > 0 ? static_cast<uint64_t>(ticks) : 0;
}

}  // namespace

float Timer::elapsedMs() {
    uint64_t now = nowTicks();
    if (now < lastChestOpen) {
        // The clock was set back: the cooldown runs again in full from now,
        // rather than reading a wrapped difference as long over.
        lastChestOpen = now;
        MyUtils::SetString(KEY, std::to_string(now));
    }
    // The unsigned subtraction relies on the check above. Division drops part milliseconds: 25,000
    // ticks give 2.
    return static_cast<float>((now - lastChestOpen) / TicksPerMs);
}

bool Timer::IsTimerReady() {
    // Exactly msToWait elapsed leaves 0, which already counts as over.
    if ((msToWait - elapsedMs()) / 1000.f <= 0) {
        isTimerRunning = false;
        amountClaimed = false;
        readyToClaim = true;
        return true;
    }
    isTimerRunning = true;
    return false;
}

void Timer::ChestClick() {
    lastChestOpen = nowTicks();
    MyUtils::SetString(KEY, std::to_string(lastChestOpen));
    amountClaimed = true;
    readyToClaim = false;
}

bool Timer::loadStart() {
    if (!eng::engine().prefs().has(KEY)) return false;
    std::string text = MyUtils::GetString(KEY);
    uint64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be digits: "12x" or an empty text is refused and the fields keep their
    // values.
    if (ec != std::errc() || end != text.data() + text.size()) {
        eng::logWarning("timer ", object().path(), ": start time '", text, "' under ", KEY, " is not a number");
        return false;
    }
    lastChestOpen = value;
    // Marked as running even if the wait has already passed; the next update() then reports it
    // over.
    amountClaimed = true;
    return true;
}

void Timer::start() {
    loadStart();
    if (MyUtils::GetInt(IsFirstTime) == 0) {
        MyUtils::SetInt(IsFirstTime, 1);
        ChestClick();
    }
}

double Timer::updateRemaining() {
    double s = (msToWait - elapsedMs()) / 1000.0;
    secondsLeft = s;
    remainingTime = static_cast<float>(s);
    // The text shows whole seconds: it is formatted again only when they change,
    // so it reads exactly as a fresh format would on every frame.
    const long long whole = wholeSeconds(s);
    if (whole != shownSeconds_ || r.empty()) {
        r = format(s);
        shownSeconds_ = whole;
    }
    return s;
}

void Timer::update() {
    if (amountClaimed && !IsTimerReady()) updateRemaining();
}

long long Timer::wholeSeconds(double seconds) { return seconds > 0 ? static_cast<long long>(std::floor(seconds)) : 0; }

std::string Timer::format(double seconds) {
    // 7509.8 seconds become 7509, shown as "2h 05m 09s"; negative values show as zero.
    long long whole = wholeSeconds(seconds);
    long long hours = whole / 3600;
    long long minutes = whole % 3600 / 60;
    long long secs = whole % 60;
    char out[48];
    std::snprintf(out, sizeof out, "%lldh %02lldm %02llds", hours, minutes, secs);
    return out;
}

void Timer::describe(eng::TypeBuilder<Timer>& t) {
    t.field("msToWait", &Timer::msToWait);
    t.field("KEY", &Timer::KEY);
    t.field("IsFirstTime", &Timer::IsFirstTime);
}

}  // namespace fk
