// The run controller is the level's and the elements' host unless a test or tool gives them
// another.
#include "blob/element/ElementHost.h"
#include "run/controller/Gameplay.h"
#include "run/track/LevelHost.h"

namespace wob {

LevelHost* DefaultLevelHost() { return Gameplay::Instance(); }
ElementHost* ElementHost::Current() { return Gameplay::Instance(); }

}  // namespace wob
