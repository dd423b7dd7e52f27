/*
 * A test component whose lifecycle overrides all go through one private helper into a single list
 * shared by every instance, so the order of calls across objects reads as one sequence. The list
 * outlives any engine, so entries from earlier steps stay until a test clears it.
 */
#pragma once
#include <string>
#include <vector>

#include "engine/core/Archive.h"
#include "engine/core/Engine.h"

namespace wob::test {

// Writes every lifecycle call it receives into a shared journal as "tag:Step".
class Recorder : public Component {
    WOB_COMPONENT(Recorder)
public:
    static std::vector<std::string>& Journal() {
        static std::vector<std::string> journal;
        return journal;
    }
    std::string tag = "r";
    Ref<GameObject> other;
    Ref<Recorder> peer;
    int count = 0;
    std::vector<float> numbers;

    void Serialize(Archive& ar) override {
        ar.Field("tag", tag);
        ar.Field("other", other);
        ar.Field("peer", peer);
        ar.Field("count", count);
        ar.Field("numbers", numbers);
    }
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void OnApplicationQuit() override { Note("OnApplicationQuit"); }
    void OnApplicationPause(bool p) override { Note(p ? "Pause" : "Resume"); }

private:
    // The tag is read at the call: a component tagged "late" after AddComponent on an active
    // object logs r:Awake, then late:Start.
    void Note(const char* step) { Journal().push_back(tag + ":" + step); }
};

}  // namespace wob::test
