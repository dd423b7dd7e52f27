// Font files from any bytes: the checks made before a font is handed to FreeType.
#include "FuzzInput.h"
#include "engine/resources/Font.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    wob::Font::FromBytes(wob::fuzz::Bytes(data, size), error);
    return 0;
}
