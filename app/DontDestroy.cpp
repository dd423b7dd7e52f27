/*
 * Hands its whole object to DontDestroyOnLoad when it starts.
 */
#include "app/DontDestroy.h"

#include "engine/core/GameObject.h"

namespace wob {

WOB_REGISTER(DontDestroy);

void DontDestroy::Start() { Object::DontDestroyOnLoad(&gameObject()); }

}  // namespace wob
