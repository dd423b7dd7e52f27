#pragma once
#include <vector>

#include "engine/math/Vector3.h"

namespace wob::RoadCreator {

// One piece of a road (a straight or a rounded corner), sampled into points a fixed distance
// apart so the runner's speed along the road stays even. A plain object, not a component.
class Path {
public:
    Path();
    virtual ~Path() = default;

    float spacing = 0.2f;
    float resolution = 1.0f;
    // Control points of the piece.
    std::vector<Vector3> points = std::vector<Vector3>(2);

    const std::vector<Vector3>& EvenlyPoints() const { return evenlySpacedPoints; }
    const std::vector<Vector3>& Tangents() const { return tangents; }
    const std::vector<Vector3>& Normals() const { return normals; }

    virtual Vector3 GetPointAtTime(float t) const = 0;
    virtual void CalculateEvenlySpacedPoints() = 0;
    // Takes the control points and sampling values, then samples the piece.
    virtual void Create(std::vector<Vector3> controlPoints, float spacing, float resolution);

protected:
    // Empties the three lists before a new sampling.
    void ClearSamples();
    // Appends one sample: its point, its direction and the road's up.
    void AddSample(const Vector3& point, const Vector3& tangent);

    std::vector<Vector3> evenlySpacedPoints;
    std::vector<Vector3> tangents;
    std::vector<Vector3> normals;
};

// A straight piece from points[0] to points[1], ending exactly on points[1].
class LinearPath final : public Path {
public:
    Vector3 GetPointAtTime(float t) const override;
    void CalculateEvenlySpacedPoints() override;
};

// A quadratic Bezier through points[0], [1], [2]: the rounded corner between two legs.
class CurvePath final : public Path {
public:
    std::vector<float> times;

    Vector3 GetPointOnCurve(float t) const;
    Vector3 EvaluateCurveDerivative(float t) const;
    Vector3 GetPointAtTime(float t) const override { return GetPointOnCurve(t); }
    void CalculateEvenlySpacedPoints() override;

private:
    Vector3 previousPoints;
    float distanceSinceLastEvenPoint = 0.0f;
};

}  // namespace wob::RoadCreator
