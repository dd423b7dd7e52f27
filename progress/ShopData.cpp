/*
 * Looks a skin name up in the catalogue by exact, case-sensitive match.
 */
#include "progress/ShopData.h"

#include <algorithm>

namespace wob {

WOB_REGISTER_DATA_ASSET(ShopData);

bool ShopData::Contains(const std::string& skin) const {
    return std::find(skinList.begin(), skinList.end(), skin) != skinList.end();
}

}  // namespace wob
