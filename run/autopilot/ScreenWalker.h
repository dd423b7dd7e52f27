#pragma once
#include <string>

#include "engine/core/Ref.h"

namespace wob {

class Component;

// The autopilot's hands on the screens between runs: on the skin reward screen it claims the
// skin when the balance pays for it and goes on; in the chest room it opens chests while the
// visit's keys last and leaves; asked to, it visits the shop from the home screen, buys the
// cheapest skin the balance pays for and wears it. It presses what a player would press, a
// moment apart, and prints one line of JSON for each screen as it leaves it.
class ScreenWalker {
public:
    // Seconds of real time between two presses.
    static constexpr double PRESS_GAP = 0.4;

    explicit ScreenWalker(bool print) : print_(print) {}

    // One frame after a run has ended: works the reward screen or the chest room if one is up.
    // True while one of them is being worked.
    bool StepAfterRun(double now);

    // Whether the shop has something the balance pays for (a skin not owned, not yet bought).
    static bool ShopHasABuy();
    // One frame of a shop visit from the home screen; true until the visit is over.
    bool StepShopVisit(double now);

    // The line for `screen`: the balance, keys, skin bar, owned and worn skins.
    static std::string ScreenLine(const std::string& screen);
    // Prints that line (when printing) and counts it.
    void Report(const std::string& screen);
    int ScreensReported() const { return reported_; }

private:
    bool Due(double now) const { return now - last_ >= PRESS_GAP; }
    void Pressed(double now) { last_ = now; }

    bool print_;
    int reported_ = 0;
    Ref<Component> screen_;
    double last_ = 0.0;
    int step_ = 0;
    bool shopOpened_ = false;
};

}  // namespace wob
