#pragma once
#include <memory>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "run/track/LevelPart.h"

namespace wob {
class Element;
class Mesh;
class MeshFilter;
}  // namespace wob

namespace wob::RoadCreator {

// The ordinary road of a level: a polyline drawn in the editor, turned into a road with rounded
// corners, sampled every half unit, meshed as a slab (top, thickness, sides), with the track
// elements below it placed along it by distance.
class GroupPath final : public LevelPart {
    WOB_COMPONENT(GroupPath)
public:
    static constexpr float RESOLUTION = 10.0f;
    static constexpr float SPACING = 0.5f;

    // Control points in the part's local space.
    std::vector<Vector3> points;
    // Share of each straight leg handed to the rounded corner at its ends.
    float turnCurvePercent = 0.2f;
    // Depth of the slab below the road's top.
    float thickness = 5.0f;
    Ref<MeshFilter> meshFilter;
    std::vector<Ref<Element>> elements;

    // Sampled road, in local space.
    const std::vector<Vector3>& EvenlySpacedPoints() const { return evenlySpacedPoints; }
    const std::vector<Vector3>& Tangents() const { return tangents; }
    // Up at each sample; filled while the mesh is built.
    const std::vector<Vector3>& Normals() const { return normals; }
    bool Initialized() const { return initialized; }

    // Builds the road, places the elements and sets them up for the run.
    void Init() override;
    // The authoring build: road and placement, without setting the elements up.
    void InitEditor();
    void CreateRoad();
    void CalculateEvenlySpacedPoints();
    std::shared_ptr<Mesh> CreateRoadMesh();
    // Meshes the road from its samples taken ahead (a level template's road, while the result
    // screen shows) and keeps the mesh for the build to come, which then meshes nothing.
    void PrepareRoadMesh(const std::vector<Vector3>& samples) const;
    void RefreshElements();

    Vector3 GetPointAtTime(float t) override;
    Quaternion GetDirectionAtTime(float t) override;
    float Length() const override { return length; }
    Vector3 EndPoint() const override;
    Vector3 OutDirection() const override;
    bool IsAirLine() const override { return false; }

    void Awake() override;
    void Serialize(Archive& ar) override;

    // Work values of the last sampling query.
    float segmentLength = 0.0f;
    float percentBetweenIndices = 0.0f;
    int indexAtTime = 0;

private:
    // Gives the road a renderer with the standard look when the part has none of its own.
    void EnsureRenderer();

    float length = 0.0f;
    std::vector<Vector3> evenlySpacedPoints;
    std::vector<Vector3> tangents;
    std::vector<Vector3> normals;
    bool initialized = false;
};

}  // namespace wob::RoadCreator
