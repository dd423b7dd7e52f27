#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/math/Vector3.h"

namespace wob::RoadCreator {

class GroupPath;

// Inputs a kept road was made from match bit for bit (a float equal by value may still sample
// or mesh otherwise, -0 against 0).
bool SameBits(float a, float b);
bool SameBits(const std::vector<Vector3>& a, const std::vector<Vector3>& b);

// A road part's centre line, sampled: points half a unit apart and the direction at each.
struct RoadSamples {
    std::vector<Vector3> points;
    std::vector<Vector3> tangents;
};

// The roads sampled in this engine, by what a road is sampled from (its control points and its
// corner share): sampling a corner takes some ten thousand steps, so a level built again, or a
// level whose template was made ready while the result screen showed, takes its road from here.
// Kept as long as the engine; bounded, so a long session forgets the oldest roads first.
class SampledRoads final : public EngineService {
public:
    static constexpr size_t MAX_ROADS = 1024;

    explicit SampledRoads(Engine&) {}

    // The samples of a road with these inputs, sampled now if not yet kept.
    std::shared_ptr<const RoadSamples> For(const std::vector<Vector3>& controlPoints, float turnCurvePercent);
    // Samples and meshes a road of a level template ahead of its build.
    void Prepare(const GroupPath& road);
    bool Has(const std::vector<Vector3>& controlPoints, float turnCurvePercent) const;
    size_t Count() const { return entries_.size(); }

    // The sampling itself: straight legs, and a rounded corner between each two.
    static RoadSamples Sample(const std::vector<Vector3>& controlPoints, float turnCurvePercent);

private:
    struct Entry {
        std::vector<Vector3> controlPoints;
        float turnCurvePercent;
        std::shared_ptr<const RoadSamples> samples;
        uint64_t age;
    };
    std::unordered_multimap<uint64_t, Entry> entries_;
    uint64_t clock_ = 0;
};

}  // namespace wob::RoadCreator
