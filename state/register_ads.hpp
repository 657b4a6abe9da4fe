#pragma once

namespace fk {
// Registers the cooldown timers, the ad service and moments and the shop (once).
void registerAdsTypes();
}  // namespace fk
