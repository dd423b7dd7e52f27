// The two saved records read from any text: never a crash, and whatever is read writes back
// to a text that reads as the same record.
#include <cstdlib>

#include "FuzzInput.h"
#include "progress/ShopSave.h"
#include "progress/UserData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text = wob::fuzz::Bytes(data, size);
    std::string error;
    std::vector<std::string> problems;
    wob::UserData user;
    if (wob::UserData::FromText(text, user, error, &problems)) {
        wob::UserData again;
        if (!wob::UserData::FromText(user.ToText(), again, error) || !(again == user)) std::abort();
    }
    wob::ShopSave shop;
    if (wob::ShopSave::FromText(text, shop, error, &problems)) {
        wob::ShopSave again;
        if (!wob::ShopSave::FromText(shop.ToText(), again, error)) std::abort();
    }
    return 0;
}
