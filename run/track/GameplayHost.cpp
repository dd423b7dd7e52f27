// The run controller is the level's host unless a test or tool gives it another.
#include "run/controller/Gameplay.h"
#include "run/track/LevelHost.h"

namespace wob {

LevelHost* DefaultLevelHost() { return Gameplay::Instance(); }

}  // namespace wob
