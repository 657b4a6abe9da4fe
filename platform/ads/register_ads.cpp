/*
 * Registers the ad panel component once per process; a static flag makes repeat calls return.
 */
#include "platform/ads/register_ads.hpp"

#include "platform/ads/ad_screen.hpp"
#include "platform/core/types.hpp"

namespace eng {

void registerAdTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    registry().add<AdPanel>("AdPanel");
}

}  // namespace eng
