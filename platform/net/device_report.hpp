// What the device says about itself, for a support mail: its name, model,
// operating system, the current screen resolution with its refresh rate and
// the system memory. Read afresh at each call.
#pragma once

#include <string>

namespace eng {

struct DeviceReport {
    std::string deviceName;
    std::string deviceModel;
    std::string operatingSystem;
    std::string resolution;  // "1920 x 1080 @ 60Hz"
    long long systemMemoryMB = 0;
};

DeviceReport deviceReport();

}  // namespace eng
