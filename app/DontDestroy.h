#pragma once
#include "foundation/Singleton.h"

namespace wob {

// Marks its object to stay across scene loads once it starts.
class DontDestroy final : public Singleton<DontDestroy> {
    WOB_COMPONENT(DontDestroy)
public:
    void Start() override;
};

}  // namespace wob
