#pragma once
#include <memory>

namespace wob {

class Blob;
class Material;
class Transform;

// What track elements, and the blob's body, ask of the run they are in: its state, the gems,
// the speed changes, the landing, the key counter, the loss, and the runner with its blob. The
// run controller implements it; tests and tools give an element a stand-in (`Element::SetHost`).
// Every answer may be missing (a run without a runner, a runner without a blob): callers test
// the result and skip their effect.
class ElementHost {
public:
    virtual ~ElementHost() = default;

    // True exactly while the run is being played.
    virtual bool IsPlaying() const = 0;
    // True once the runner has started landing on the finish stage.
    virtual bool RunFinished() const = 0;
    virtual void AddGems(int gems) = 0;
    virtual void SpeedUp() = 0;
    // Carries the runner onto the finish stage, then wins.
    virtual void Land() = 0;
    // The key counter shows the profile's keys.
    virtual void ShowKeyAmount() = 0;
    virtual void Lose() = 0;
    // The bubble material the road's loose parts and gates take on.
    virtual void SetBubbleElementMaterial(const std::shared_ptr<Material>& material) = 0;
    virtual void RunnerJump() = 0;
    // The runner's own transform (not its steered head), its head, and its blob.
    virtual Transform* Runner() = 0;
    virtual Transform* RunnerHead() = 0;
    virtual Blob* RunBlob() = 0;

    // The run being played (its controller), or null outside a run.
    static ElementHost* Current();
};

}  // namespace wob
