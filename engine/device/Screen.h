#pragma once
#include "engine/core/EngineLocal.h"

namespace wob {

// The window's drawable size in pixels and its density, as the current engine's window has
// them (a new engine starts at the phone's 540x960). The window backend writes it at start and
// on every resize; the headless backend and tests set it themselves. The interface canvas
// scales its reference layout to this size.
struct Screen {
    static inline const EngineLocal<int> width{"Screen.width", 540};
    static inline const EngineLocal<int> height{"Screen.height", 960};
    // Dots per inch; 160 is the baseline phone density.
    static inline const EngineLocal<float> dpi{"Screen.dpi", 160.0f};

    static void SetSize(int w, int h) {
        width = w > 0 ? w : 1;
        height = h > 0 ? h : 1;
    }
};

}  // namespace wob
