/*
 * Owns the states by key and moves a plain pointer between them; no method removes a state, so the
 * pointer stays valid when Execute itself asks for a change.
 */
#include "run/StateManager.h"

#include <stdexcept>
#include <string>

#include "engine/log/Log.h"

namespace wob {

void StateManager::AddState(const StateKey& key, std::unique_ptr<State> state) {
    if (states.contains(key))
        throw std::invalid_argument("An item with the same key has already been added. Key: " + key.Name());
    states.emplace(key, std::move(state));
}

void StateManager::ChangeState(const StateKey& key) {
    auto found = states.find(key);
    if (found == states.end())
        throw std::runtime_error("State " + key.Name() + " selectionMode exist in state stack");
    // Held as a pointer: Exit may register states and move the map's buckets around.
    State* next = found->second.get();
    if (currentState) {
        lastState = currentState;
        currentState->Exit();
    }
    // Key and pointer are set before Enter, so a change made inside Enter exits this state, not
    // the previous one. The inner change is then logged first.
    _stateKey = key;
    currentState = next;
    if (currentState) currentState->Enter(owner);
    Log::Info("Change state to: " + key.Name());
}

void StateManager::UpdateExecute() {
    if (currentState) currentState->Execute();
}

}  // namespace wob
