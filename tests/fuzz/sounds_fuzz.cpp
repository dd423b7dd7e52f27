// Sound clips (WAV) from any bytes.
#include "FuzzInput.h"
#include "engine/audio/AudioClip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    wob::AudioClip::FromWav(wob::fuzz::Bytes(data, size), error);
    return 0;
}
