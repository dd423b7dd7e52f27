#pragma once
#include <string>
#include <vector>

#include "engine/core/Archive.h"
#include "engine/resources/DataAsset.h"

namespace wob {

// The skin catalogue (content/ShopData.json): skin names in the order the shop shows them.
// The first is what a new player owns and wears.
class ShopData final : public DataAsset {
    WOB_DATA_ASSET(ShopData)
public:
    std::vector<std::string> skinList;

    void Serialize(Archive& ar) override { ar.Field("skinList", skinList); }

    bool Contains(const std::string& skin) const;
};

}  // namespace wob
