/*
 * Pins down how control points become a road: samples half a unit apart with a tangent each,
 * answers to distance and direction queries, the placing of elements, and the slab mesh laid over
 * the samples. The Road helper only sets fields, so a test chooses how far the build goes:
 * CalculateEvenlySpacedPoints for samples, CreateRoad when the mesh is needed, Init when child
 * elements must be placed and set up. Expected values come from simple geometry worked out by hand
 * or from LinearPath and CurvePath pieces built separately with the same step. Samples and meshes
 * are kept between roads, so the reuse tests depend on the order in which roads are built.
 */
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "run/track/Level.h"
#include "run/track/Path.h"
#include "run/track/SampledRoads.h"
#include "run/track/TrackFixture.h"

namespace wob::test {
namespace {

using RoadCreator::CurvePath;
using RoadCreator::GroupPath;
using RoadCreator::LinearPath;

// Compares axis by axis with an absolute tolerance. The checks are non-fatal, so a loop over
// samples reports every mismatch instead of stopping at the first.
void ExpectNear(const Vector3& a, const Vector3& b, float tolerance = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

class RoadPaths : public TrackTest {
protected:
    // Nothing is sampled here; thickness or a transform can still be set before the build. The
    // turn share is the part of each neighbouring leg given to a corner: 0.2 of a 20-unit leg
    // rounds off its last 4 units.
    GroupPath* Road(std::vector<Vector3> points, float turn = 0.2f) {
        auto* road = GameObject::Create("Road")->AddComponent<GroupPath>();
        road->points = std::move(points);
        road->turnCurvePercent = turn;
        return road;
    }
};

// Ten units at half a unit per step are 20 gaps, and the starting point makes 21 samples.
TEST_F(RoadPaths, StraightPieceEndsExactlyOnItsEndAndTenUnitsGiveTwentyOneSamples) {
    LinearPath straight;
    straight.Create({Vector3(0, 0, 0), Vector3(0, 0, 10)}, 0.5f, 10.0f);
    ASSERT_EQ(straight.EvenlyPoints().size(), 21u);
    ExpectNear(straight.EvenlyPoints().back(), Vector3(0, 0, 10));
    ExpectNear(straight.EvenlyPoints()[1], Vector3(0, 0, 0.5f));
    for (const Vector3& t : straight.Tangents()) ExpectNear(t, Vector3(0, 0, 1));

    GroupPath* road = Road({Vector3(0, 0, 0), Vector3(0, 0, 10)});
    road->CalculateEvenlySpacedPoints();
    EXPECT_EQ(road->EvenlySpacedPoints().size(), 21u);
    // Length counts samples, not gaps: 21 * 0.5 = 10.5 for a road that spans 10 units. Turning a
    // distance into a time divides by this figure, so the extra half unit shows up in element
    // positions too.
    EXPECT_FLOAT_EQ(road->Length(), 10.5f);
}

TEST_F(RoadPaths, CornerIsRoundedBetweenTwoStraightsThatShareNoPoint) {
    // Both legs are 20 long and the default share is 0.2, so the corner takes 4 units from each:
    // the first straight stops at z = 16 and the corner ends at x = 4.
    GroupPath* road = Road({Vector3(0, 0, 0), Vector3(0, 0, 20), Vector3(20, 0, 20)});
    road->CalculateEvenlySpacedPoints();
    const auto& p = road->EvenlySpacedPoints();

    // First straight: 0 to 16, 33 samples.
    LinearPath first;
    first.Create({Vector3(0, 0, 0), Vector3(0, 0, 16)}, 0.5f, 10.0f);
    // Fatal, because the loop below indexes p by the straight's sample count.
    ASSERT_GT(p.size(), first.EvenlyPoints().size());
    for (size_t i = 0; i < first.EvenlyPoints().size(); ++i) ExpectNear(p[i], first.EvenlyPoints()[i]);

    // The corner starts half a step past the straight, bends through the corner point and
    // ends a fifth of the way along the second leg.
    CurvePath corner;
    corner.Create({Vector3(0, 0, 16.5f), Vector3(0, 0, 20), Vector3(4, 0, 20)}, 0.5f, 10.0f);
    const size_t cornerStart = first.EvenlyPoints().size();
    // Also guards the size() - 2 lookup used for the way out of the corner.
    ASSERT_GT(corner.EvenlyPoints().size(), 3u);
    for (size_t i = 0; i < corner.EvenlyPoints().size(); ++i)
        ExpectNear(p[cornerStart + i], corner.EvenlyPoints()[i]);

    // The last straight begins half a step past the corner's last sample, along its way out,
    // and ends on the last control point.
    const size_t lastStart = cornerStart + corner.EvenlyPoints().size();
    const Vector3 cornerEnd = corner.EvenlyPoints().back();
    // The way out is taken from the last two samples, not from the corner's control points, so the
    // expected start of the last straight follows the curve as it was really sampled.
    const Vector3 cornerOut = (cornerEnd - corner.EvenlyPoints()[corner.EvenlyPoints().size() - 2]).Normalized();
    ExpectNear(p[lastStart], cornerEnd + cornerOut * 0.5f);
    ExpectNear(p.back(), Vector3(20, 0, 20));
    EXPECT_FLOAT_EQ(road->Length(), static_cast<float>(p.size()) * 0.5f);

    // The bounds are lopsided: a gap may shrink below the half unit step but may exceed it only by
    // rounding. A point shared by two pieces would give a gap of zero and fail the lower bound.
    for (size_t i = 1; i < p.size(); ++i) {
        const float step = Vector3::Distance(p[i - 1], p[i]);
        EXPECT_GT(step, 0.3f) << "sample " << i;
        EXPECT_LT(step, 0.5f + 1e-3f) << "sample " << i;
    }
    // A corner's first direction is the curve's raw derivative, 2 (P1 - P0); the rest are unit.
    const auto& tangents = road->Tangents();
    // Here P0 is at z = 16.5 and P1 at z = 20, so the derivative is 2 * 3.5 = 7 along z. The loop
    // below has to skip this index for that reason.
    ExpectNear(tangents[cornerStart], Vector3(0, 0, 7));
    for (size_t i = 0; i < tangents.size(); ++i) {
        if (i == cornerStart) continue;
        EXPECT_NEAR(tangents[i].Magnitude(), 1.0f, 1e-3f) << "sample " << i;
    }
}

// The middle point bends nothing, yet it still splits the road into straight, corner and straight.
// With legs of 10 the corner takes 2 units from each, which puts the first join at z = 8.
TEST_F(RoadPaths, CollinearPointsStillGetACornerAndJoinsHoldNoDuplicate) {
    GroupPath* road = Road({Vector3(0, 0, 0), Vector3(0, 0, 10), Vector3(0, 0, 20)});
    road->CalculateEvenlySpacedPoints();
    const auto& p = road->EvenlySpacedPoints();
    // Straight to 8 (17 samples), then the corner from 8.5, so sample 17 sits at 8.5.
    ASSERT_GT(p.size(), 18u);
    ExpectNear(p[16], Vector3(0, 0, 8));
    ExpectNear(p[17], Vector3(0, 0, 8.5f));
    // The road runs along z only, so the signed difference catches a step backwards as well as a
    // repeated point.
    for (size_t i = 1; i < p.size(); ++i) EXPECT_GT(p[i].z - p[i - 1].z, 0.3f) << "sample " << i;
    ExpectNear(p.back(), Vector3(0, 0, 20));
}

TEST_F(RoadPaths, TurnShareOutsideZeroToOneActsAsItsNearestEnd) {
    const std::vector<Vector3> points = {Vector3(0, 0, 0), Vector3(0, 0, 20), Vector3(20, 0, 20)};
    // Each out-of-range share is compared with a road built at the limit itself, so the
    // expectation holds whatever shape the corner takes at 0 or 1.
    for (auto [outside, inside] : {std::pair{1.7f, 1.0f}, std::pair{-0.3f, 0.0f}}) {
        GroupPath* a = Road(points, outside);
        GroupPath* b = Road(points, inside);
        a->CalculateEvenlySpacedPoints();
        b->CalculateEvenlySpacedPoints();
        ASSERT_EQ(a->EvenlySpacedPoints().size(), b->EvenlySpacedPoints().size()) << outside;
        for (size_t i = 0; i < a->EvenlySpacedPoints().size(); ++i)
            ExpectNear(a->EvenlySpacedPoints()[i], b->EvenlySpacedPoints()[i]);
    }
}

// Samples and tangents are stored in the road's own space, while the queries apply its transform.
// The road is moved and turned here so that an answer left in local space cannot pass.
TEST_F(RoadPaths, QueriesAnswerInWorldSpaceAndRotationsRunOneSampleAhead) {
    GroupPath* road = Road({Vector3(0, 0, 0), Vector3(0, 0, 20), Vector3(20, 0, 20)});
    road->transform().SetPosition(Vector3(5, 2, -3));
    road->transform().SetRotation(Quaternion::Euler(0, 90, 0));
    road->CreateRoad();
    const auto& p = road->EvenlySpacedPoints();
    const Transform& frame = road->transform();

    ExpectNear(road->GetPointAtTime(0), frame.TransformPoint(p.front()));
    ExpectNear(road->GetPointAtTime(1), frame.TransformPoint(p.back()));
    // Point times spread over the gaps between samples, one fewer than the samples, so a time of
    // 10.5 / n falls half way between samples 10 and 11.
    const float n = static_cast<float>(p.size() - 1);
    ExpectNear(road->GetPointAtTime(10.5f / n), frame.TransformPoint(Vector3::Lerp(p[10], p[11], 0.5f)));
    // A quarter turn about y sends local x to -z and local z to x. The local end (20, 0, 20)
    // becomes (20, 0, -20), and adding the position (5, 2, -3) gives (25, 2, -23).
    ExpectNear(road->EndPoint(), Vector3(25, 2, -23));
    ExpectNear(road->OutDirection(), Vector3(0, 0, -1));

    const auto& tangents = road->Tangents();
    // Builds the expected facing from a local tangent. Only the forward vectors are compared,
    // since a quaternion and its negative stand for the same rotation.
    auto facing = [&](const Vector3& localForward) {
        return Quaternion::LookRotation(frame.TransformDirection(localForward), Vector3::up) * Vector3::forward;
    };
    // Even at time 0 the answer comes from the second tangent, the one-sample lead that the next
    // check measures between samples.
    ExpectNear(road->GetDirectionAtTime(0) * Vector3::forward, facing(tangents[1]));
    // Half way between samples j - 1 and j the blend is half way between tangents j and j + 1.
    const size_t j = 40;  // inside the corner, where the tangents turn
    // Directions scale time by the full tangent count, unlike points, which use one less. For j =
    // 40 the scaled time is 39.5, and the lead of one turns the blend of 39 and 40 into a blend of
    // 40 and 41.
    const float m = static_cast<float>(tangents.size());
    const Vector3 halfWay = Vector3::Lerp(tangents[j], tangents[j + 1], 0.5f);
    ExpectNear(road->GetDirectionAtTime((static_cast<float>(j) - 0.5f) / m) * Vector3::forward, facing(halfWay), 1e-3f);
}

// One control point spans no leg. Init then leaves the road with length 0, collects no elements
// although a marker hangs below it, and leaves that marker where it stood.
TEST_F(RoadPaths, TooFewControlPointsGiveNoRoadAndEmptyQueries) {
    GroupPath* road = Road({Vector3(1, 2, 3)});
    Marker* marker = GameObject::Create("Gem", &road->transform())->AddComponent<Marker>();
    marker->transform().SetPosition(Vector3(7, 7, 7));
    road->Init();
    EXPECT_EQ(road->Length(), 0.0f);
    EXPECT_TRUE(road->EvenlySpacedPoints().empty());
    EXPECT_EQ(road->GetPointAtTime(0.5f), Vector3::zero);
    EXPECT_TRUE(road->elements.empty());
    ExpectNear(marker->transform().Position(), Vector3(7, 7, 7));

    CurvePath corner;
    // A curve piece needs three control points, start, bend and end; with two it yields no
    // samples.
    corner.Create({Vector3(0, 0, 0), Vector3(0, 0, 1)}, 0.5f, 10.0f);
    EXPECT_TRUE(corner.EvenlyPoints().empty());
}

TEST_F(RoadPaths, ElementsSitAtTheirDistanceClampedToTheRoadAndAreSetUpInOrder) {
    GroupPath* road = Road({Vector3(0, 0, 0), Vector3(0, 0, 10)});
    road->transform().SetPosition(Vector3(0, 1, 0));
    // The position is a distance along the road, or along the parent group's stretch, not a
    // coordinate. It is set before Init, which turns it into a place in the world.
    auto add = [&](Transform* parent, float position) {
        Marker* m = GameObject::Create("Marker", parent)->AddComponent<Marker>();
        m->SetPosition(position);
        return m;
    };
    Marker* middle = add(&road->transform(), 5.0f);
    Marker* beyond = add(&road->transform(), 40.0f);
    Marker* before = add(&road->transform(), -3.0f);
    GroupElement* group = GameObject::Create("Group", &road->transform())->AddComponent<GroupElement>();
    group->SetPosition(2.0f);
    Marker* inGroup = add(&group->transform(), 3.0f);

    road->Init();
    EXPECT_TRUE(road->Initialized());
    // The time is 5 / 10.5, about 0.476, which over 20 gaps lands near z = 4.76 rather than 5. The
    // expectation therefore goes through GetPointAtTime instead of naming a coordinate.
    ExpectNear(middle->transform().Position(), road->GetPointAtTime(5.0f / 10.5f));
    // A distance past the end stops at the last sample and a negative one at the first, both
    // raised by the road's own height of 1.
    ExpectNear(beyond->transform().Position(), Vector3(0, 1, 10));
    ExpectNear(before->transform().Position(), Vector3(0, 1, 0));
    // Distances add up through a group: 2 for the group plus 3 for the marker gives the same spot
    // as the marker at 5.
    ExpectNear(inGroup->transform().Position(), road->GetPointAtTime(5.0f / 10.5f));
    ExpectNear(middle->transform().Forward(), Vector3(0, 0, 1));
    EXPECT_EQ(road->elements.size(), 5u);  // the group counts as an element too
    // Set-up follows the order in which the objects were added, not their distance: the marker at
    // -3 still comes third, and the one inside the group last.
    const std::vector<const Marker*> order = {middle, beyond, before, inGroup};
    EXPECT_EQ(Marker::initOrder, order);

    // The authoring build places the elements but leaves their set-up to play.
    Marker::initOrder.clear();
    // Moving the marker to distance 0 gives the authoring build something visible to do; otherwise
    // it would already stand in the right place from Init.
    middle->SetPosition(0.0f);
    road->InitEditor();
    ExpectNear(middle->transform().Position(), Vector3(0, 1, 0));
    EXPECT_TRUE(Marker::initOrder.empty());
}

TEST_F(RoadPaths, MeshIsASlabWithTopSidesAndAnOpenUndersideAndFarEnd) {
    GroupPath* road = Road({Vector3(0, 0, 0), Vector3(0, 0, 10)});
    road->thickness = 5.0f;
    road->CreateRoad();
    const int n = static_cast<int>(road->EvenlySpacedPoints().size());
    ASSERT_TRUE(road->meshFilter);
    const Mesh& mesh = *road->meshFilter->SharedMesh();

    // Each sample owns 8 vertices and the front cap has 4 of its own, so 21 samples make 172.
    EXPECT_EQ(mesh.VertexCount(), 8 * n + 4);
    ASSERT_EQ(mesh.SubMeshCount(), 3);
    // The top takes two triangles, 6 indices, per gap between samples, and the last 6 are the cap:
    // 6 * 20 + 6 = 126.
    EXPECT_EQ(mesh.GetTriangles(0).size(), static_cast<size_t>(6 * (n - 1) + 6));
    EXPECT_EQ(mesh.GetTriangles(1).size(), static_cast<size_t>(12 * (n - 1) + 6));
    // All six indices name vertex 0, so both triangles have no area and draw nothing.
    EXPECT_EQ(mesh.GetTriangles(2), std::vector<int>(6, 0));

    // Sample 3 at z = 1.5: top corners three units either side, the slab five below.
    const auto& v = mesh.Vertices();
    // Sample 3 starts at vertex 8 * 3 = 24. Slots 0 to 3 are top left, top right, bottom left and
    // bottom right; slots 4 to 7 repeat those corners with sideways normals, which keeps the edge
    // between top and wall sharp.
    ExpectNear(v[24], Vector3(-3, 0, 1.5f));
    ExpectNear(v[25], Vector3(3, 0, 1.5f));
    ExpectNear(v[26], Vector3(-3, -5, 1.5f));
    ExpectNear(v[27], Vector3(3, -5, 1.5f));
    ExpectNear(mesh.Normals()[24], Vector3::up);
    ExpectNear(mesh.Normals()[28], Vector3(-1, 0, 0));
    EXPECT_FLOAT_EQ(mesh.Uv()[25].x, 1.0f);
    EXPECT_FLOAT_EQ(mesh.Uv()[25].y, 3.0f / static_cast<float>(n));
    ASSERT_EQ(road->Normals().size(), static_cast<size_t>(n));
    ExpectNear(road->Normals()[3], Vector3::up);

    // The top of sample 3 joins sample 4; the left wall runs from the top edge to the bottom.
    const std::vector<int> top(mesh.GetTriangles(0).begin() + 18, mesh.GetTriangles(0).begin() + 24);
    // Each gap takes 6 top indices, so sample 3's begin at 18. Vertices 32 and 33 are the top
    // corners of sample 4, eight further on.
    EXPECT_EQ(top, (std::vector<int>{24, 32, 25, 25, 32, 33}));
    // Walls take 12 indices per gap, the left one first, so sample 3's left wall fills 36 to 41.
    const std::vector<int> wall(mesh.GetTriangles(1).begin() + 36, mesh.GetTriangles(1).begin() + 42);
    EXPECT_EQ(wall, (std::vector<int>{28, 30, 38, 36, 28, 38}));
    // Only the beginning is capped; no triangle uses the bottom corners of both walls.
    const std::vector<int> cap(mesh.GetTriangles(0).end() - 6, mesh.GetTriangles(0).end());
    EXPECT_EQ(cap, (std::vector<int>{8 * n, 8 * n + 1, 8 * n + 2, 8 * n + 1, 8 * n + 3, 8 * n + 2}));
    const std::vector<int> all = mesh.Triangles();
    for (size_t i = 0; i + 2 < all.size(); i += 3) {
        int bottomLeft = 0, bottomRight = 0;
        for (size_t k = 0; k < 3; ++k) {
            const int slot = all[i + k] % 8;
            // Cap vertices must be skipped: 8n + 2 and 8n + 3 would also give slots 2 and 3, and
            // the front cap would be mistaken for an underside.
            if (all[i + k] >= 8 * n) continue;
            bottomLeft += slot == 2 || slot == 6;
            bottomRight += slot == 3 || slot == 7;
        }
        // A cap at the far end would fail here as well, because one of its two triangles would
        // have to join both bottom corners.
        EXPECT_FALSE(bottomLeft > 0 && bottomRight > 0) << "triangle " << i / 3 << " closes the underside";
    }
}

// The road is drawn through the samples that bend it: each straight stretch is one slab
// segment, and the slab drawn is the one meshed, sample for sample.
TEST_F(RoadPaths, DrawnFormIsTheSameSlabThroughFewerSamples) {
    GroupPath* straight = Road({Vector3(0, 0, 0), Vector3(0, 0, 30)});
    straight->CreateRoad();
    const Mesh& line = *straight->meshFilter->SharedMesh();
    ASSERT_EQ(line.Lods().size(), 1u);
    EXPECT_EQ(line.Lods()[0].error, 0.0f) << "drawn however near";
    // Two samples of 8 vertices plus the 4 of the cap: only the road's ends remain.
    EXPECT_EQ(line.Lods()[0].mesh->VertexCount(), 8 * 2 + 4) << "a straight road is one segment";

    // Two corners and a last leg that climbs 8 units, so the reduced form is tried on bends and on
    // a slope.
    GroupPath* road = Road({Vector3(0, 0, 0), Vector3(0, 0, 40), Vector3(30, 0, 40), Vector3(30, 8, 80)});
    road->CreateRoad();
    const Mesh& full = *road->meshFilter->SharedMesh();
    ASSERT_EQ(full.Lods().size(), 1u);
    const Mesh& drawn = *full.Lods()[0].mesh;
    const int n = static_cast<int>(road->EvenlySpacedPoints().size());
    // Undoes the vertex count 8 * samples + 4 to find how many samples the drawn mesh kept.
    const int kept = (drawn.VertexCount() - 4) / 8;
    ASSERT_EQ(drawn.SubMeshCount(), full.SubMeshCount());
    EXPECT_LT(kept, n / 2) << "the straight stretches lose their inner samples";
    EXPECT_GT(kept, 20) << "the corners keep theirs";
    EXPECT_EQ(drawn.GetTriangles(0).size(), static_cast<size_t>(6 * (kept - 1) + 6));
    EXPECT_EQ(drawn.GetTriangles(1).size(), static_cast<size_t>(12 * (kept - 1) + 6));

    // Each drawn sample is a meshed one; the meshed samples between two drawn ones lie on the
    // segment joining them, with the same normals and the texture running on evenly.
    const auto& fv = full.Vertices();
    const auto& dv = drawn.Vertices();
    std::vector<int> samples;
    // The search never goes back, so drawn samples must appear in the road's own order. Top left
    // corners are matched to within 1e-5 units, the root of the squared limit.
    for (int j = 0, i = 0; j < kept; ++j) {
        while (i < n && (fv[8 * i] - dv[8 * j]).SqrMagnitude() > 1e-10f) ++i;
        ASSERT_LT(i, n) << "drawn sample " << j << " is no meshed sample";
        samples.push_back(i);
    }
    // Both ends must survive the thinning, or the drawn road would stop short of its neighbours.
    EXPECT_EQ(samples.front(), 0);
    EXPECT_EQ(samples.back(), n - 1);
    for (int j = 0; j + 1 < kept; ++j) {
        const int a = samples[j], b = samples[j + 1];
        for (int i = a; i <= b; ++i) {
            // The blend goes by sample index, not by distance, so it also requires the dropped
            // samples to be evenly spaced between the two kept ones.
            const float t = static_cast<float>(i - a) / static_cast<float>(b - a);
            for (int k = 0; k < 8; ++k) {
                ExpectNear(fv[8 * i + k], Vector3::Lerp(dv[8 * j + k], dv[8 * (j + 1) + k], t), 2e-3f);
                // Only samples strictly between the kept ones are held to the left one's normals;
                // the right one may already belong to a bend.
                if (i > a && i < b) ExpectNear(full.Normals()[8 * i + k], drawn.Normals()[8 * j + k], 1e-3f);
            }
            EXPECT_NEAR(full.Uv()[8 * i].y, drawn.Uv()[8 * j].y + t * (drawn.Uv()[8 * (j + 1)].y - drawn.Uv()[8 * j].y), 1e-6f);
        }
    }
    ExpectNear(drawn.GetBounds().Min(), full.GetBounds().Min(), 2e-3f);
    ExpectNear(drawn.GetBounds().Max(), full.GetBounds().Max(), 2e-3f);
}

// The slab's every face, the front face at the start included, is turned away from the slab's
// inside, so a camera above leaves out the ones facing away (the far wall) and loses nothing.
TEST_F(RoadPaths, TheSlabFacesOutwardSoItsFarSidesCanBeLeftOut) {
    GroupPath* road = Road({Vector3(0, 0, 0), Vector3(0, 0, 40), Vector3(30, 0, 40), Vector3(30, 8, 80)});
    road->CreateRoad();
    const Mesh& full = *road->meshFilter->SharedMesh();
    ASSERT_EQ(full.Lods().size(), 1u);
    for (const Mesh* m : {&full, full.Lods()[0].mesh.get()}) {
        SCOPED_TRACE(m->name);
        EXPECT_TRUE(m->closed);
        const auto& v = m->Vertices();
        const int samples = (m->VertexCount() - 4) / 8;
        int faces = 0;
        for (int s = 0; s < m->SubMeshCount(); ++s) {
            const auto& tri = m->GetTriangles(s);
            for (size_t t = 0; t + 2 < tri.size(); t += 3) {
                const Vector3 a = v[tri[t]], b = v[tri[t + 1]], c = v[tri[t + 2]];
                // The cross product points to the side from which the corners run in the
                // triangle's winding order, so its sign against the slab's middle tells outward
                // from inward.
                const Vector3 face = Vector3::Cross(b - a, c - a);
                if (face.SqrMagnitude() == 0.0f) continue;  // the unused sub-mesh
                // The middle of the stretch of slab the triangle bounds (the front face: the first).
                const int first = std::min({tri[t], tri[t + 1], tri[t + 2]}) / 8;
                // Cap vertices follow all samples, so their index / 8 is at least the sample count
                // and they are measured against the first stretch. The upper limit of samples - 2
                // keeps from + 1 inside the mesh.
                const int from = first >= samples ? 0 : std::min(first, samples - 2);
                Vector3 middle;
                // Slots 0 to 3 of two neighbouring samples are the eight corners of one stretch,
                // hence the division by 8.
                for (int k = 0; k < 4; ++k) middle += v[8 * from + k] + v[8 * (from + 1) + k];
                middle = middle / 8.0f;
                EXPECT_GT(Vector3::Dot(face, (a + b + c) / 3.0f - middle), 0.0f) << "sub-mesh " << s << " triangle " << t / 3;
                ++faces;
            }
        }
        // Keeps the test from passing on skipped triangles: the top and two walls alone give 6 per
        // gap, well above this floor.
        EXPECT_GT(faces, 3 * samples);
    }
}

// A level built again meshes none of its roads again: a road with the same samples, width and
// thickness takes the mesh built before. Only the most recent roads are kept.
TEST_F(RoadPaths, ARoadBuiltAgainTakesTheMeshBuiltBefore) {
    const std::vector<Vector3> points{Vector3(0, 0, 0), Vector3(0, 0, 40), Vector3(30, 0, 40)};
    GroupPath* first = Road(points);
    first->CreateRoad();
    GroupPath* again = Road(points);
    again->CreateRoad();
    EXPECT_EQ(again->meshFilter->SharedMesh(), first->meshFilter->SharedMesh());
    // Normals belong to the road component, so they have to come along when the meshing that would
    // make them is skipped.
    ASSERT_EQ(again->Normals().size(), first->EvenlySpacedPoints().size());
    EXPECT_TRUE(again->Normals() == first->Normals());

    GroupPath* thicker = Road(points);
    thicker->thickness = 2.0f;
    thicker->CreateRoad();
    EXPECT_NE(thicker->meshFilter->SharedMesh(), first->meshFilter->SharedMesh());
    EXPECT_NEAR(thicker->meshFilter->SharedMesh()->GetBounds().Size().y, 2.0f, 1e-4f);
    GroupPath* bent = Road({Vector3(0, 0, 0), Vector3(0, 0, 40), Vector3(30, 0, 41)});
    bent->CreateRoad();
    EXPECT_NE(bent->meshFilter->SharedMesh(), first->meshFilter->SharedMesh());

    // Forty roads of different lengths push the first one out of the store. The first road still
    // holds its own mesh, so the comparison below is between two live meshes.
    for (int i = 0; i < 40; ++i) Road({Vector3(0, 0, 0), Vector3(0, 0, 10.0f + static_cast<float>(i))})->CreateRoad();
    GroupPath* late = Road(points);
    late->CreateRoad();
    EXPECT_NE(late->meshFilter->SharedMesh(), first->meshFilter->SharedMesh()) << "forgotten after many others";
    // The mesh is a new object, but the same samples give it the same size.
    EXPECT_EQ(late->meshFilter->SharedMesh()->VertexCount(), first->meshFilter->SharedMesh()->VertexCount());
}

// The result screen prepares the next level's roads: sampled and meshed then, so the build
// that follows takes the mesh made ahead (made before anything created after the preparation).
TEST_F(RoadPaths, ARoadPreparedAheadIsBuiltWithTheMeshMadeThen) {
    const std::vector<Vector3> points{Vector3(0, 0, 0), Vector3(0, 0, 30), Vector3(20, 0, 30)};
    GroupPath* ahead = Road(points);  // as a level template's road, never built itself
    engine->Service<RoadCreator::SampledRoads>().Prepare(*ahead);
    EXPECT_FALSE(ahead->meshFilter) << "the template's road stays as it was";
    // Serves as a mark in time: ids grow as meshes are created, so a smaller id on the built road
    // means its mesh was made during Prepare, not during CreateRoad.
    const Mesh later;
    GroupPath* built = Road(points);
    built->CreateRoad();
    ASSERT_TRUE(built->meshFilter && built->meshFilter->SharedMesh());
    EXPECT_LT(built->meshFilter->SharedMesh()->Id(), later.Id());
    EXPECT_EQ(built->Normals().size(), built->EvenlySpacedPoints().size());
}

TEST_F(RoadPaths, RoadWithoutItsOwnLookGetsALightTopAndDarkerSides) {
    GroupPath* road = Road({Vector3(0, 0, 0), Vector3(0, 0, 10)});
    road->CreateRoad();
    auto* renderer = road->GetComponent<MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    ASSERT_EQ(renderer->SharedMaterials().size(), 2u);
    // The weights add up to 1, so white scores 1 and the 0.3 margin below is nearly a third of the
    // whole range.
    auto brightness = [](const Color& c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; };
    const Material& top = *renderer->SharedMaterials()[0];
    const Material& side = *renderer->SharedMaterials()[1];
    ASSERT_TRUE(top.mainTexture);
    auto* picture = dynamic_cast<Texture2D*>(top.mainTexture.get());
    ASSERT_NE(picture, nullptr);
    // The texture is multiplied by the material's colour when drawn, so the two are combined
    // before comparing. The middle column is read to judge the road's surface rather than its
    // edges.
    const Color centre = picture->GetPixel(picture->Width() / 2, 0);
    EXPECT_GT(brightness(centre * top.color), brightness(side.color) + 0.3f);

    // A road that brings its own materials keeps them.
    GroupPath* own = Road({Vector3(0, 0, 0), Vector3(0, 0, 10)});
    // The renderer has to exist before CreateRoad runs, so that the build finds a look already in
    // place and adds neither of its two default materials.
    auto* ownRenderer = own->gameObject().AddComponent<MeshRenderer>();
    auto mine = std::make_shared<Material>(Color::red);
    ownRenderer->SetSharedMaterial(mine);
    own->CreateRoad();
    ASSERT_EQ(ownRenderer->SharedMaterials().size(), 1u);
    EXPECT_EQ(ownRenderer->SharedMaterial(), mine);
}

TEST_F(RoadPaths, LevelsAskingForMoreThanALevelMayBuildAreRefusedByWhatIsWrong) {
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        std::vector<Vector3> points;
        const char* why;  // empty: within the limits
    };
    // Each refused road is meant to break one limit. The 5000 points all coincide, so their length
    // is zero and only their number can be the reason; the accepted road is about 902 units long.
    const Case cases[] = {
        {"longest shipped road, and then some", {Vector3(0, 0, 0), Vector3(0, 0, 300), Vector3(50, 0, 900)}, ""},
        {"thirty thousand units", {Vector3(0, 0, 0), Vector3(0, 0, 30000)}, "units long"},
        {"many short legs", std::vector<Vector3>(5000, Vector3(0, 0, 0)), "points (at most"},
        {"a point at infinity", {Vector3(0, 0, 0), Vector3(inf, 0, 0)}, "out of range"},
    };
    for (const Case& c : cases) {
        GameObject* level = GameObject::Create("Level");
        GameObject* road = GameObject::Create("Road", &level->transform());
        road->AddComponent<GroupPath>()->points = c.points;
        std::string why;
        EXPECT_EQ(Level::WithinBuildLimits(*level, why), std::string(c.why).empty()) << c.name;
        EXPECT_NE(why.find(c.why), std::string::npos) << c.name << ": " << why;
        if (*c.why) {
            // The message has to name the road, so that whoever edits the level can find it among
            // many.
            EXPECT_NE(why.find("road 'Road'"), std::string::npos) << why;
        }
    }
    GameObject* crowded = GameObject::Create("Level");
    // The gems alone reach MAX_LEVEL_OBJECTS and the level object comes on top. There is no road
    // here, so only the object count can cause the refusal.
    for (size_t i = 0; i < Level::MAX_LEVEL_OBJECTS; ++i) GameObject::Create("Gem", &crowded->transform());
    std::string why;
    EXPECT_FALSE(Level::WithinBuildLimits(*crowded, why));
    EXPECT_NE(why.find("objects"), std::string::npos) << why;
}

TEST_F(RoadPaths, PiecesOfAbsurdLengthStillGiveABoundedDefinedCount) {
    // Converting a float beyond an integer's range is undefined in C++, so the sample count must
    // be limited while it is still a float. One length is huge but finite, the other infinite.
    for (const Vector3& end : {Vector3(0, 0, 1e30f), Vector3(0, 0, std::numeric_limits<float>::infinity())}) {
        LinearPath straight;
        straight.Create({Vector3(0, 0, 0), end}, 0.5f, 10.0f);
        // The ceiling is 2^20 steps plus two samples, 1048578 in all.
        EXPECT_LE(straight.EvenlyPoints().size(), (1u << 20) + 2u);
        CurvePath corner;
        corner.Create({Vector3(0, 0, 0), end, Vector3(1, 0, 0)}, 0.5f, 10.0f);
        EXPECT_LE(corner.EvenlyPoints().size(), (1u << 20) + 2u);
    }
}

TEST_F(RoadPaths, ARoadIsSampledOnceHoweverOftenItIsBuiltAndAnyChangeIsAnotherRoad) {
    auto& roads = Engine::Current().Service<RoadCreator::SampledRoads>();
    const std::vector<Vector3> corner{Vector3(0, 0, 0), Vector3(0, 0, 20), Vector3(20, 0, 20)};
    GroupPath* first = Road(corner);
    first->CalculateEvenlySpacedPoints();
    ASSERT_EQ(roads.Count(), 1u);
    // Sample works directly from the points and the share without adding to the store, which gives
    // an independent result to compare with the kept one.
    const RoadCreator::RoadSamples fresh = RoadCreator::SampledRoads::Sample(corner, 0.2f);
    EXPECT_EQ(first->EvenlySpacedPoints(), fresh.points) << "the kept samples are the sampling's own";
    EXPECT_EQ(first->Tangents(), fresh.tangents);

    // The same road again (a level built again) samples nothing and gets the same road.
    GroupPath* again = Road(corner);
    again->CalculateEvenlySpacedPoints();
    EXPECT_EQ(roads.Count(), 1u);
    EXPECT_EQ(again->EvenlySpacedPoints(), first->EvenlySpacedPoints());
    EXPECT_FLOAT_EQ(again->Length(), first->Length());

    // A moved point or another corner share is another road.
    Road({Vector3(0, 0, 0), Vector3(0, 0, 20), Vector3(20, 0, 20.001f)})->CalculateEvenlySpacedPoints();
    // Together with the road whose end moved by 0.001, this brings the count from 1 to 3: neither
    // a tiny shift nor a new share may reuse the old samples.
    Road(corner, 0.3f)->CalculateEvenlySpacedPoints();
    EXPECT_EQ(roads.Count(), 3u);

    // Made ready ahead of a build (the result screen does it for the next level).
    GroupPath* pattern = Road({Vector3(0, 0, 0), Vector3(0, 0, 30), Vector3(-10, 0, 40)});
    // Prepare adds the fourth entry, and the build after it must find that entry instead of adding
    // a fifth.
    roads.Prepare(*pattern);
    EXPECT_EQ(roads.Count(), 4u);
    pattern->CalculateEvenlySpacedPoints();
    EXPECT_EQ(roads.Count(), 4u);
}

}  // namespace
}  // namespace wob::test
