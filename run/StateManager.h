#pragma once
#include <memory>
#include <optional>
#include <unordered_map>

#include "run/State.h"
#include "run/StateKey.h"

namespace wob {

class Object;

// A keyed state machine: states registered under enum values, exactly one current once the
// first change has happened. Every change goes through `ChangeState`.
class StateManager {
public:
    // Empty before the first change.
    const std::optional<StateKey>& CurrentStateKey() const { return _stateKey; }
    State* CurrentState() const { return currentState; }
    // The state that was current before the last change (null until a second change).
    State* LastState() const { return lastState; }
    Object* Owner() const { return owner; }

    // The owner is handed to every `Enter`.
    void Configure(Object* newOwner) { owner = newOwner; }

    // Throws std::invalid_argument when `key` is already registered; the machine keeps the
    // state it had under that key.
    void AddState(const StateKey& key, std::unique_ptr<State> state);

    // Exit the current state (if any), then enter the one under `key`, even when it is the
    // current one. Throws std::runtime_error for a key without a state and changes nothing.
    // Safe to call from inside the current state's Execute: the states stay alive.
    void ChangeState(const StateKey& key);

    // Execute on the current state; nothing before the first change.
    void UpdateExecute();

private:
    std::optional<StateKey> _stateKey;
    std::unordered_map<StateKey, std::unique_ptr<State>, StateKeyHash> states;
    State* currentState = nullptr;
    State* lastState = nullptr;
    Object* owner = nullptr;
};

}  // namespace wob
