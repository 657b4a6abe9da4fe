// Whether the device can reach a network: the operating system's own report
// of a usable interface (up, running, with an IPv4 or IPv6 address; loopback
// does not count). Tests force either answer with setReachabilityOverride; for
// manual runs the environment variable FOURKITCHENS_NETWORK=online|offline does
// the same when no override is set.
#pragma once

#include <optional>

namespace eng {

bool networkReachable();

// std::nullopt gives the question back to the operating system.
void setReachabilityOverride(std::optional<bool> answer);

}  // namespace eng
