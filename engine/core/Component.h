#pragma once
// What a component's code needs: the Component class and the game object and transform it
// lives on. The class alone is in ComponentBase.h (which Transform.h builds on).
#include "engine/core/ComponentBase.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
