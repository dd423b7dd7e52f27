// TEMPORARY until the run controller lands: no default host.
#include "run/track/LevelHost.h"
namespace wob {
LevelHost* DefaultLevelHost() { return nullptr; }
}  // namespace wob
