#pragma once
#include <memory>

namespace wob {

class Material;

// What the blob asks of the run's controller, in one place: whether the run is playing, the
// bubble material for the road's loose parts and gates, and the loss. Each answers safely when
// no run is going on (a blob on a menu screen, a tool).
bool RunIsPlaying();
void RunSetBubbleElementMaterial(const std::shared_ptr<Material>& material);
void RunLose();

}  // namespace wob
