#pragma once
#include <nlohmann/json.hpp>

namespace wob {

class GameObject;

// A generated level in its content form, kept small and readable: a pattern or scenery placed
// from a template whose insides are unchanged is written as the reference alone, the road's
// mesh (built at load) and the places of track elements (laid out along the road at load) are
// left out, numbers are rounded to four decimals, and only ids something refers to are kept.
class LevelFile final {
public:
    static nlohmann::json Write(const GameObject& level);
    // The same with the formatting every level file uses, ending in a newline.
    static std::string Text(const GameObject& level);
};

}  // namespace wob
