/*
 * Turns a few given points into a dense list of positions, segment by segment, each shaped by the
 * two points around it and their outer neighbours.
 */
#include "kitchen/path_curve.hpp"

namespace fk {

namespace {

// Runs from p1 at u = 0 to p2 at u = 1; p0 and p3 only bend it. Evenly spaced values 0, 1, 2, 3
// give 1.5 at u = 0.5.
eng::Vec3 catmullRom(eng::Vec3 p0, eng::Vec3 p1, eng::Vec3 p2, eng::Vec3 p3, float u) {
    float u2 = u * u, u3 = u2 * u;
    return (p1 * 2.f + (p2 - p0) * u + (p0 * 2.f - p1 * 5.f + p2 * 4.f - p3) * u2 +
            (p1 * 3.f - p0 - p2 * 3.f + p3) * u3) *
           0.5f;
}

}  // namespace

std::vector<eng::Vec3> curveThrough(const std::vector<eng::Vec3>& points, int samplesPerSegment) {
    std::vector<eng::Vec3> out;
    if (points.size() < 2) return out;
    if (samplesPerSegment < 1) samplesPerSegment = 1;
    size_t n = points.size();
    // Mirrored end points let the curve leave the first point and reach the last
    // one heading along their neighbouring segments.
    auto at = [&](long i) {
        if (i < 0) return points[0] * 2.f - points[1];
        if (i >= static_cast<long>(n)) return points[n - 1] * 2.f - points[n - 2];
        return points[static_cast<size_t>(i)];
    };
    for (size_t seg = 0; seg + 1 < n; ++seg) {
        // Signed, because the first segment asks for point -1.
        long i = static_cast<long>(seg);
        for (int s = 1; s <= samplesPerSegment; ++s) {
            float u = static_cast<float>(s) / static_cast<float>(samplesPerSegment);
            // Segment ends are copied, not computed, so given points are met without rounding.
            // Three points at 12 samples give 24 positions.
            out.push_back(s == samplesPerSegment ? points[seg + 1]
                                                 : catmullRom(at(i - 1), at(i), at(i + 1), at(i + 2), u));
        }
    }
    return out;
}

}  // namespace fk
