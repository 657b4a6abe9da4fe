/*
 * Picks an answer from three sources in order of rank: a forced answer, then the environment
 * variable, then a scan of the system's network interfaces. The forced answer is the one thing
 * kept between calls; the other two are read afresh each time. No traffic is sent, so true means
 * an interface is up, not that a given server can be reached.
 */
#include "platform/net/reachability.hpp"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include <cstdlib>
#include <cstring>

#include "platform/core/log.hpp"

namespace eng {

namespace {

std::optional<bool>& forced() {
    static std::optional<bool> answer;
    return answer;
}

std::optional<bool> fromEnvironment() {
    const char* value = std::getenv("FOURKITCHENS_NETWORK");
    if (!value || !*value) return std::nullopt;
    if (std::strcmp(value, "online") == 0) return true;
    if (std::strcmp(value, "offline") == 0) return false;
    logWarning("FOURKITCHENS_NETWORK='", value, "' is neither online nor offline; asking the system");
    return std::nullopt;
}

bool systemReport() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    bool usable = false;
    for (ifaddrs* i = list; i && !usable; i = i->ifa_next) {
        // An interface can be listed without an address, and its family must not be read through a
        // null pointer.
        if (!i->ifa_addr) continue;
        const int family = i->ifa_addr->sa_family;
        if (family != AF_INET && family != AF_INET6) continue;
        const unsigned flags = i->ifa_flags;
        usable = (flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK);
    }
    freeifaddrs(list);
    return usable;
}

}  // namespace

bool networkReachable() {
    if (forced()) return *forced();
    if (auto env = fromEnvironment()) return *env;
    return systemReport();
}

void setReachabilityOverride(std::optional<bool> answer) { forced() = answer; }

}  // namespace eng
