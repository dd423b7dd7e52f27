#pragma once

namespace wob {

// The window's drawable size in pixels and its density. The window backend writes it at start
// and on every resize; the headless backend and tests set it themselves. The interface canvas
// scales its reference layout to this size.
struct Screen {
    static inline int width = 540;
    static inline int height = 960;
    // Dots per inch; 160 is the baseline phone density.
    static inline float dpi = 160.0f;

    static void SetSize(int w, int h) {
        width = w > 0 ? w : 1;
        height = h > 0 ? h : 1;
    }
};

}  // namespace wob
