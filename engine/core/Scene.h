#pragma once
#include <string>
#include <vector>

namespace wob {

class GameObject;

// A loaded scene: owns its root objects (and through them their subtrees).
class Scene {
public:
    const std::string& Name() const { return name_; }
    int BuildIndex() const { return buildIndex_; }
    int Handle() const { return handle_; }
    bool IsLoaded() const { return loaded_; }
    // The holder of objects that survive single-mode loads; not one of the loaded scenes.
    bool IsPersistent() const { return persistent_; }
    const std::vector<GameObject*>& RootObjects() const { return roots_; }

private:
    friend class Engine;
    friend class GameObject;
    friend class Transform;
    std::string name_;
    int buildIndex_ = -1;
    int handle_ = 0;
    bool loaded_ = true;
    bool persistent_ = false;
    std::vector<GameObject*> roots_;
};

}  // namespace wob
