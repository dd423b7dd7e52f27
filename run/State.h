#pragma once

namespace wob {

class Object;

// One state of a `StateManager`: entered when it becomes current, executed once per frame
// while it is, exited when another (or the same one again) takes over.
class State {
public:
    virtual ~State() = default;
    // `data` is the state machine's owner; may be null.
    virtual void Enter(Object* data) = 0;
    virtual void Exit() = 0;
    virtual void Execute() = 0;
};

}  // namespace wob
