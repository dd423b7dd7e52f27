/*
 * Turns a polyline of control points into a sampled, meshed road and answers where, and facing
 * which way, the runner is at a fraction of it. CreateRoad takes the samples first, then builds
 * the mesh, then sees to a renderer. Points and tangents are kept in local space and pass through
 * the transform on each query, so moving the part needs no resampling. EndPoint and OutDirection
 * use the control points alone, because Level chains the parts before Init samples them.
 */
#include "run/track/GroupPath.h"

#include <cmath>

#include "engine/core/Archive.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"
#include "engine/render/Renderer.h"
#include "run/track/SampledRoads.h"

namespace wob::RoadCreator {

WOB_REGISTER(GroupPath);

void GroupPath::Awake() {
    if (!meshFilter) meshFilter = GetComponent<MeshFilter>();
}

void GroupPath::Serialize(Archive& ar) {
    LevelPart::Serialize(ar);
    ar.Field("points", points);
    ar.Field("turnCurvePercent", turnCurvePercent);
    ar.Field("thickness", thickness);
    ar.Field("meshFilter", meshFilter);
}

void GroupPath::CreateRoad() {
    CalculateEvenlySpacedPoints();
    if (!meshFilter) meshFilter = GetComponent<MeshFilter>();
    // A road part authored without a mesh holder still has to be seen.
    if (!meshFilter) meshFilter = gameObject().AddComponent<MeshFilter>();
    meshFilter->SetSharedMesh(CreateRoadMesh());
    EnsureRenderer();
}

// The samples come from the engine's sampled roads: a road is sampled once, however often a
// level on it is built (the result screen samples the next level's roads ahead of its build).
void GroupPath::CalculateEvenlySpacedPoints() {
    // Two points are the least that make a road. Samples and length stay as they were, so on a
    // fresh part the length is 0 and RefreshElements places nothing.
    if (points.size() < 2) return;
    if (Engine* engine = Engine::TryCurrent()) {
        const std::shared_ptr<const RoadSamples> samples = engine->Service<SampledRoads>().For(points, turnCurvePercent);
        evenlySpacedPoints = samples->points;
        tangents = samples->tangents;
    } else {
        RoadSamples samples = SampledRoads::Sample(points, turnCurvePercent);
        evenlySpacedPoints = std::move(samples.points);
        tangents = std::move(samples.tangents);
    }
    // They belong to the former samples; until the mesh build fills them again, GetDirectionAtTime
    // falls back to straight up.
    normals = {};
    length = static_cast<float>(evenlySpacedPoints.size()) * SPACING;
}

Vector3 GroupPath::GetPointAtTime(float t) {
    const int count = static_cast<int>(evenlySpacedPoints.size());
    if (count == 0) return Vector3::zero;
    // Callers keep t in [0, 1]; outside it the road's ends hold.
    t = Mathf::Clamp01(t);
    Vector3 local;
    if (t >= 1.0f || count == 1) {
        local = evenlySpacedPoints.back();
    } else {
        // With 5 samples a segment is 0.25 of the road: t = 0.6 gives index 2 and (0.6 - 0.5) /
        // 0.25 = 0.4, a point 40% of the way from sample 2 to sample 3.
        segmentLength = 1.0f / static_cast<float>(count - 1);
        indexAtTime = Mathf::Clamp(static_cast<int>(std::floor(t / segmentLength)), 0, count - 2);
        percentBetweenIndices = (t - segmentLength * static_cast<float>(indexAtTime)) / segmentLength;
        local = Vector3::Lerp(evenlySpacedPoints[static_cast<size_t>(indexAtTime)],
                              evenlySpacedPoints[static_cast<size_t>(indexAtTime) + 1], percentBetweenIndices);
    }
    return transform().TransformPoint(local);
}

Quaternion GroupPath::GetDirectionAtTime(float t) {
    const int count = static_cast<int>(tangents.size());
    if (count == 0) return transform().Rotation();
    segmentLength = 1.0f / static_cast<float>(count);
    const int highest = Mathf::Max(count - 2, 0);
    // Rounds up, so in mid-road the facing runs ahead of the position: with 5 tangents, t = 0.5
    // gives index 3 and (0.5 - 0.4) / 0.2 = 0.5, halfway between tangents 3 and 4, while the point
    // stands on sample 2.
    indexAtTime = Mathf::Clamp(static_cast<int>(std::ceil(t / segmentLength)), 0, highest);
    percentBetweenIndices = (t - segmentLength * static_cast<float>(indexAtTime - 1)) / segmentLength;
    const float blend = Mathf::Clamp01(percentBetweenIndices);
    const size_t a = static_cast<size_t>(indexAtTime);
    const size_t b = Mathf::Min(indexAtTime + 1, count - 1);
    // Up comes from the mesh build; a road not meshed yet stands upright.
    auto upAt = [this](size_t i) { return i < normals.size() ? normals[i] : Vector3::up; };
    const Vector3 forward = transform().TransformDirection(Vector3::Lerp(tangents[a], tangents[b], blend));
    const Vector3 up = transform().TransformDirection(Vector3::Lerp(upAt(a), upAt(b), blend));
    return Quaternion::LookRotation(forward, up);
}

Vector3 GroupPath::EndPoint() const {
    if (points.empty()) return transform().Position();
    return transform().TransformPoint(points.back());
}

Vector3 GroupPath::OutDirection() const {
    const size_t n = points.size();
    if (n < 2) return Vector3::forward;
    return (transform().TransformDirection(points[n - 1]) - transform().TransformDirection(points[n - 2])).Normalized();
}

}  // namespace wob::RoadCreator
