/*
 * Collects the report from POSIX calls, a firmware entry under /sys and the running engine, if
 * there is one. A source that gives no answer leaves its field at the default or at an earlier
 * value, so the caller gets a partial report instead of an error.
 */
#include "platform/net/device_report.hpp"

#include <SDL.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cmath>
#include <fstream>

#include "platform/core/engine.hpp"

namespace eng {

namespace {

// A file that cannot be opened gives an empty string, which the caller takes as no answer.
std::string firstLine(const char* path) {
    std::ifstream in(path);
    std::string line;
    if (in) std::getline(in, line);
    return line;
}

int refreshRate(Engine& engine) {
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
        SDL_DisplayMode mode;
        if (SDL_GetCurrentDisplayMode(0, &mode) == 0 && mode.refresh_rate > 0) return mode.refresh_rate;
    }
    // Without a display the frame step stands for it.
    const double frame = engine.backend().headless() ? engine.backend().frameSeconds() : 0;
    // Rounding matters because 1 / (1.0 / 60) may fall just below 60 and would be cut to 59. Zero
    // means that the rate is unknown.
    return frame > 0 ? static_cast<int>(std::lround(1.0 / frame)) : 0;
}

}  // namespace

DeviceReport deviceReport() {
    DeviceReport r;
    char host[256] = {};
    // The last byte is held back and stays zero, so a name that fills the buffer still ends
    // properly.
    if (gethostname(host, sizeof host - 1) == 0) r.deviceName = host;
    utsname names{};
    if (uname(&names) == 0) {
        r.operatingSystem = std::string(names.sysname) + " " + names.release;
        r.deviceModel = names.machine;
    }
    // A desktop's model, where the firmware tells it.
    const std::string product = firstLine("/sys/devices/virtual/dmi/id/product_name");
    if (!product.empty()) r.deviceModel = product;
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    // sysconf returns -1 on failure. 4194304 pages of 4096 bytes give 16384 MB.
    if (pages > 0 && pageSize > 0)
        r.systemMemoryMB = static_cast<long long>(pages) * pageSize / (1024 * 1024);
    if (hasEngine()) {
        Engine& e = engine();
        const Vec2 screen = e.backend().screenSize();
        r.resolution = std::to_string(static_cast<int>(screen.x)) + " x " + std::to_string(static_cast<int>(screen.y)) +
                       " @ " + std::to_string(refreshRate(e)) + "Hz";
    }
    return r;
}

}  // namespace eng
