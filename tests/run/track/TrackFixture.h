#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/SoundManager.h"
#include "blob/element/Element.h"
#include "blob/element/GroupElement.h"
#include "engine/core/Archive.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/render/RenderSettings.h"
#include "engine/resources/Resources.h"
#include "engine/storage/PlayerPrefs.h"
#include "progress/UserSettings.h"
#include "run/track/AirLine.h"
#include "run/track/GroupPath.h"
#include "run/track/Level.h"
#include "run/track/LevelHost.h"

namespace wob::test {

// A straight stretch of exact length along its own forward axis, counting entries and exits.
class TestPart : public LevelPart {
    WOB_COMPONENT(TestPart)
public:
    // Read afresh on each call and not cached, so a test can change it after AddPart and before
    // the level lays out its parts.
    float length = 100.0f;
    int entered = 0;
    int exited = 0;

    void Init() override {}
    // t is the fraction of the length, not seconds: with length 100, t = 0.07 lies 7 units along
    // the part's own z axis, turned and moved by its transform.
    Vector3 GetPointAtTime(float t) override { return transform().TransformPoint(Vector3(0, 0, length * t)); }
    Quaternion GetDirectionAtTime(float) override { return transform().Rotation(); }
    float Length() const override { return length; }
    Vector3 EndPoint() const override { return GetPointAtTimeConst(1.0f); }
    Vector3 OutDirection() const override { return transform().Forward(); }
    bool IsAirLine() const override { return false; }
    void Enter() override { ++entered; }
    void Exit() override { ++exited; }
    void Serialize(Archive& ar) override {
        LevelPart::Serialize(ar);
        ar.Field("length", length);
    }

private:
    // Repeats the formula of GetPointAtTime, because EndPoint is const and cannot call the
    // non-const virtual.
    Vector3 GetPointAtTimeConst(float t) const { return transform().TransformPoint(Vector3(0, 0, length * t)); }
};

// A track element that only remembers when it was set up.
class Marker final : public Element {
    WOB_COMPONENT(Marker)
public:
    // Static, so it outlives the markers it points to; SetUp empties it before a test can meet
    // stale pointers.
    static inline std::vector<const Marker*> initOrder;
    void Init() override { initOrder.push_back(this); }
    void OnHit(IPlayerCollider*) override {}
};

// The run as the level sees it.
class FakeHost final : public LevelHost {
public:
    float speed = 10.0f;
    int wins = 0;
    Transform* runner = nullptr;
    float Speed() const override { return speed; }
    void SetSpeed(float s) override { speed = s; }
    // Counts instead of setting a flag, so a test can tell one win from a repeated one.
    void Win() override { ++wins; }
    Transform* Runner() override { return runner; }
};

// A fresh engine with an empty resource root (no "FinishLine" unless a test writes one), the
// fog back at its defaults, and a runner the level carries.
class TrackTest : public ::testing::Test {
protected:
    void SetUp() override {
        PlayerPrefs::Use(nullptr);
        RenderSettings::Reset();
        previousRoot = Resources::Root();
        // Process id and test name together give each test a directory of its own, even with
        // several processes running.
        root = std::filesystem::temp_directory_path() /
               ("wob-track-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an aborted run with the same process id may have left behind.
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
        // Cached assets go before the root changes, so nothing loaded from the old root answers
        // for the new one.
        Resources::UnloadAll();
        Resources::SetRoot(root);
        Log::Clear();
        Marker::initOrder.clear();
        engine = std::make_unique<Engine>();
        runner = GameObject::Create("Runner");
        host.runner = &runner->transform();
    }
    void TearDown() override {
        // The engine goes first, while its resources and the root are still in place. The
        // directory is deleted last, when the root no longer points to it.
        engine.reset();
        Resources::UnloadAll();
        Resources::SetRoot(previousRoot);
        PlayerPrefs::Use(nullptr);
        RenderSettings::Reset();
        std::filesystem::remove_all(root);
    }

    // The level is returned without Init, since Init lays out the parts the test has yet to add.
    // The host is already set by then.
    Level* MakeLevel() {
        GameObject* object = GameObject::Create("Level");
        Level* level = object->AddComponent<Level>();
        level->host = &host;
        return level;
    }
    // The part becomes the newest child of the level, so the order of these calls is the order of
    // the track.
    template <class Part = TestPart>
    Part* AddPart(Level* level, const std::string& name) {
        GameObject* object = GameObject::Create(name, &level->transform());
        return object->AddComponent<Part>();
    }
    RoadCreator::GroupPath* AddRoad(Level* level, const std::string& name, std::vector<Vector3> points) {
        auto* road = AddPart<RoadCreator::GroupPath>(level, name);
        road->points = std::move(points);
        return road;
    }
    // One frame of play: the engine's frame, then the level's step as the run controller takes it.
    void PlayFrame(Level* level) {
        // The step is fixed, so distances per frame are exact: speed 60 gives one unit a frame and
        // speed 10 a sixth.
        engine->Frame(1.0f / 60.0f);
        level->DoFrame();
    }

    std::unique_ptr<Engine> engine;
    GameObject* runner = nullptr;
    FakeHost host;
    std::filesystem::path root;
    std::filesystem::path previousRoot;
};

}  // namespace wob::test
