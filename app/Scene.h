#pragma once
#include "engine/core/Component.h"

namespace wob::app {

// Base of the screen controllers (home, result, shop, skin reward). It adds nothing; it names
// what they are. It lives in wob::app because wob::Scene is the engine's loaded scene.
class Scene : public Component {};

}  // namespace wob::app
