/*
 * Turns a road's control points into closely spaced samples and keeps recent results, so a road
 * with the same inputs is not sampled again. A lookup hashes the input bits to a key, then
 * compares the inputs themselves, since different roads may share a hash. Preparing a road passes
 * its samples on, so that its mesh is built ahead as well.
 */
#include "run/track/SampledRoads.h"

#include <algorithm>
#include <cstring>

#include "engine/math/Mathf.h"
#include "run/track/GroupPath.h"
#include "run/track/Path.h"

namespace wob::RoadCreator {

namespace {
// The inputs' bits: equal inputs sample alike, and any change at all is another road.
uint64_t KeyOf(const std::vector<Vector3>& controlPoints, float turnCurvePercent) {
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](const void* data, size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) h = (h ^ bytes[i]) * 1099511628211ull;
    };
    mix(&turnCurvePercent, sizeof turnCurvePercent);
    for (const Vector3& p : controlPoints) mix(&p, sizeof p);
    return h;
}
}  // namespace

// Bits rather than values, in step with KeyOf: 0.0f and -0.0f count as different, while a NaN
// matches an identical NaN.
bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }
bool SameBits(const std::vector<Vector3>& a, const std::vector<Vector3>& b) {
    // The empty check keeps memcmp from being handed a null pointer.
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(Vector3)) == 0);
}

RoadSamples SampledRoads::Sample(const std::vector<Vector3>& points, float turnCurvePercent) {
    RoadSamples out;
    const size_t n = points.size();
    if (n < 2) return out;
    auto append = [&out](const Path& piece) {
        out.points.insert(out.points.end(), piece.EvenlyPoints().begin(), piece.EvenlyPoints().end());
        out.tangents.insert(out.tangents.end(), piece.Tangents().begin(), piece.Tangents().end());
    };
    Vector3 currentDirection;
    auto updateDirection = [&out, &currentDirection] {
        const size_t count = out.points.size();
        if (count >= 2) currentDirection = (out.points[count - 1] - out.points[count - 2]).Normalized();
    };
    const float tc = Mathf::Clamp01(turnCurvePercent);
    for (size_t i = 0; i + 1 < n; ++i) {
        const Vector3 from = points[i];
        const Vector3 to = points[i + 1];
        const bool startPoint = i == 0;
        const bool endPoint = i == n - 2;
        // The corner ends here, inside the new leg. With tc 0.2, a middle leg of 10 units has its
        // corner end 2 units in and its straight stop 2 units before the next point.
        const Vector3 rightPoint = from + (to - from) * tc;

        // Every piece after the first starts half a step past the last sample, so joins never
        // repeat a point.
        if (!startPoint) {
            const Vector3 leftPoint = out.points.back() + currentDirection * GroupPath::SPACING;
            // The control point is only the curve's middle handle, so the road bends towards it
            // and normally cuts the corner.
            CurvePath corner;
            corner.Create({leftPoint, from, rightPoint}, GroupPath::SPACING, GroupPath::RESOLUTION);
            append(corner);
            updateDirection();
        }

        const Vector3 straightStart =
            startPoint ? points[0] : out.points.back() + currentDirection * GroupPath::SPACING;
        const Vector3 straightEnd = endPoint ? points[n - 1] : to + (from - to) * tc;
        LinearPath straight;
        straight.Create({straightStart, straightEnd}, GroupPath::SPACING, GroupPath::RESOLUTION);
        append(straight);
        updateDirection();
    }
    return out;
}

// Leaves the entry's age alone, so asking does not protect a road from eviction.
bool SampledRoads::Has(const std::vector<Vector3>& controlPoints, float turnCurvePercent) const {
    for (auto [it, end] = entries_.equal_range(KeyOf(controlPoints, turnCurvePercent)); it != end; ++it)
        if (SameBits(it->second.turnCurvePercent, turnCurvePercent) && SameBits(it->second.controlPoints, controlPoints))
            return true;
    return false;
}

std::shared_ptr<const RoadSamples> SampledRoads::For(const std::vector<Vector3>& controlPoints,
                                                     float turnCurvePercent) {
    const uint64_t key = KeyOf(controlPoints, turnCurvePercent);
    ++clock_;
    for (auto [it, end] = entries_.equal_range(key); it != end; ++it)
        if (SameBits(it->second.turnCurvePercent, turnCurvePercent) && SameBits(it->second.controlPoints, controlPoints)) {
            it->second.age = clock_;
            return it->second.samples;
        }
    auto samples = std::make_shared<const RoadSamples>(Sample(controlPoints, turnCurvePercent));
    // Making room before adding keeps the store within MAX_ROADS. The least recently used entry
    // goes, but its samples live on while a caller still holds the shared pointer.
    if (entries_.size() >= MAX_ROADS)
        entries_.erase(std::min_element(entries_.begin(), entries_.end(), [](const auto& a, const auto& b) {
            return a.second.age < b.second.age;
        }));
    entries_.emplace(key, Entry{controlPoints, turnCurvePercent, samples, clock_});
    return samples;
}

void SampledRoads::Prepare(const GroupPath& road) {
    // The temporary shared pointer lives until the call returns, which keeps the samples valid
    // while the mesh is built.
    road.PrepareRoadMesh(For(road.points, road.turnCurvePercent)->points);
}

}  // namespace wob::RoadCreator
