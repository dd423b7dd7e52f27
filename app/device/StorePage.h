#pragma once
#include <string>

#include "engine/resources/DataAsset.h"

namespace wob {

// Where the game's page in the store is: the page's address and the application id it is
// asked for ("StorePage" in content).
class StorePage final : public DataAsset {
    WOB_DATA_ASSET(StorePage)
public:
    static constexpr const char* RESOURCE_PATH = "StorePage";

    std::string address = "https://play.google.com/store/apps/details";
    std::string applicationId;

    // address + "?id=" + applicationId; empty (with the reason in `why`) when the id is empty or
    // holds anything but letters, digits, dots and underscores, so nothing rides into the query.
    std::string Url(std::string* why = nullptr) const;

    void Serialize(Archive& ar) override;
};
}  // namespace wob
