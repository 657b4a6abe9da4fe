// The one curve the kitchen's path tweens follow: a smooth curve through every
// given point (Catmull-Rom), sampled finely enough that the tween's straight
// steps between samples read as a curve.
#pragma once

#include <vector>

#include "platform/core/math.hpp"

namespace fk {

// Samples along the curve through `points`, without the first point: a path
// tween starts from wherever its object is, which is that point.
std::vector<eng::Vec3> curveThrough(const std::vector<eng::Vec3>& points, int samplesPerSegment = 12);

}  // namespace fk
