#pragma once

namespace wob {

class GameObject;

// A collect effect (gem sparkle, key flash, balloon burst) has to play on after its pickup hides
// itself at once, and after the level is gone: it is moved under the shared pool's object, which
// outlives the level, and shown there. It is removed once it has played, so runs do not pile
// effects up under the pool.
namespace CollectFx {

constexpr float LIFETIME = 3.0f;

void Release(GameObject* fx);

}  // namespace CollectFx
}  // namespace wob
