/*
 * Sets the frame rate target and keeps its object across scene loads, both in Awake.
 */
#include "app/GameManager.h"

#include "engine/core/GameObject.h"
#include "engine/device/Application.h"

namespace wob {

WOB_REGISTER(GameManager);

void GameManager::Awake() {
    Application::SetTargetFrameRate(TARGET_FRAME_RATE);
    Object::DontDestroyOnLoad(&gameObject());
}

}  // namespace wob
