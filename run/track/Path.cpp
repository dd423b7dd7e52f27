#include "run/track/Path.h"

#include <cmath>
#include <utility>

#include "engine/math/Mathf.h"

namespace wob::RoadCreator {

namespace {
// Pieces of a path, from a count worked out in floats: whatever the numbers (infinite, not a
// number, absurdly large), the result is a count the road can be built with. Levels are checked
// against far smaller limits before they are built; this only keeps the arithmetic defined.
constexpr int MAX_STEPS = 1 << 20;
int StepCount(float estimate) {
    const float up = std::ceil(estimate);
    if (!(up > 0.0f)) return 0;
    return up >= static_cast<float>(MAX_STEPS) ? MAX_STEPS : static_cast<int>(up);
}
}  // namespace

Path::Path() {
    evenlySpacedPoints.reserve(2);
    tangents.reserve(2);
    normals.reserve(2);
}

void Path::Create(std::vector<Vector3> controlPoints, float spacing_, float resolution_) {
    points = std::move(controlPoints);
    spacing = spacing_;
    resolution = resolution_;
    CalculateEvenlySpacedPoints();
}

void Path::ClearSamples() {
    evenlySpacedPoints.clear();
    tangents.clear();
    normals.clear();
}

void Path::AddSample(const Vector3& point, const Vector3& tangent) {
    evenlySpacedPoints.push_back(point);
    tangents.push_back(tangent);
    normals.push_back(Vector3::up);
}

Vector3 LinearPath::GetPointAtTime(float t) const {
    if (points.size() < 2) return points.empty() ? Vector3::zero : points[0];
    return points[0] + (points[1] - points[0]) * t;
}

void LinearPath::CalculateEvenlySpacedPoints() {
    ClearSamples();
    if (points.size() < 2) return;
    const Vector3 a = points[0];
    const Vector3 b = points[1];
    const Vector3 direction = (b - a).Normalized();
    AddSample(a, direction);
    // A spacing of zero or less would ask for endless points; one step to the end is the
    // closest sensible piece.
    const float distance = Vector3::Distance(a, b);
    const int steps = spacing > 0.0f ? StepCount(distance / spacing) : (distance > 0.0f ? 1 : 0);
    for (int j = 1; j <= steps; ++j)
        AddSample(a + (b - a) * (static_cast<float>(j) / static_cast<float>(steps)), direction);
}

Vector3 CurvePath::GetPointOnCurve(float t) const {
    if (points.size() < 3) return points.empty() ? Vector3::zero : points[0];
    const float u = 1.0f - t;
    return points[0] * (u * u) + points[1] * (2.0f * u * t) + points[2] * (t * t);
}

Vector3 CurvePath::EvaluateCurveDerivative(float t) const {
    if (points.size() < 3) return Vector3::zero;
    return (points[1] - points[0]) * (2.0f * (1.0f - t)) + (points[2] - points[1]) * (2.0f * t);
}

void CurvePath::CalculateEvenlySpacedPoints() {
    ClearSamples();
    times.clear();
    if (points.size() < 3) return;
    const Vector3 p0 = points[0];
    AddSample(p0, EvaluateCurveDerivative(0.0f));
    previousPoints = p0;
    distanceSinceLastEvenPoint = 0.0f;
    // Without a positive spacing the inner loop below could never end.
    if (spacing <= 0.0f) return;

    const Vector3 s = points[0] + points[1] + points[2];
    const float estimate = (Vector3::Distance(points[0], s) + Vector3::Distance(points[2], s)) * resolution * 10.0f;
    const int divisions = StepCount(estimate);
    for (int j = 1; j <= divisions; ++j) {
        const float t = static_cast<float>(j) / static_cast<float>(divisions);
        const Vector3 c = GetPointOnCurve(t);
        distanceSinceLastEvenPoint += Vector3::Distance(previousPoints, c);
        // Far enough out, subtracting the spacing no longer changes a float: the cap on samples
        // ends what would otherwise never end.
        while (distanceSinceLastEvenPoint >= spacing && evenlySpacedPoints.size() <= static_cast<size_t>(MAX_STEPS)) {
            const float overshoot = distanceSinceLastEvenPoint - spacing;
            const Vector3 point = c + (previousPoints - c).Normalized() * overshoot;
            AddSample(point, EvaluateCurveDerivative(t + overshoot / spacing).Normalized());
            times.push_back(t);
            distanceSinceLastEvenPoint = overshoot;
            previousPoints = point;
        }
        previousPoints = c;
    }
}

}  // namespace wob::RoadCreator
