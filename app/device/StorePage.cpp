/*
 * Builds the store page link from the asset's address and application id, refusing input that
 * would not give a single clean id query.
 */
#include "app/device/StorePage.h"

#include <cctype>

#include "engine/core/Archive.h"

namespace wob {

WOB_REGISTER_DATA_ASSET(StorePage);

void StorePage::Serialize(Archive& ar) {
    ar.Field("address", address);
    ar.Field("applicationId", applicationId);
}

std::string StorePage::Url(std::string* why) const {
    auto refuse = [why](const std::string& reason) {
        if (why) *why = reason;
        return std::string();
    };
    if (applicationId.empty()) return refuse("no applicationId");
    // The cast matters: isalnum is undefined for a negative char, which a non-ASCII byte can be.
    for (const char c : applicationId)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '_')
            return refuse("applicationId '" + applicationId + "' holds a character other than letters, digits, '.' and '_'");
    // The id is joined on with its own question mark, so an address that already has one cannot be
    // extended this way.
    if (address.find('?') != std::string::npos) return refuse("address '" + address + "' already has a query");
    return address + "?id=" + applicationId;
}

}  // namespace wob
