// Picture files as every loader reads them.
#include "FuzzInput.h"
#include "engine/render/Texture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes = wob::fuzz::Bytes(data, size);
    wob::Texture2D picture;
    std::string error;
    picture.LoadImage(std::vector<uint8_t>(bytes.begin(), bytes.end()), "fuzz.png", &error);
    return 0;
}
