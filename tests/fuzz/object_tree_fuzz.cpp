// Content object trees (levels, templates, scenes) built from any text, as the resource loader
// reads them: never a crash, and a level is checked against what it may build.
#include "FuzzInput.h"
#include "engine/core/Engine.h"
#include "engine/core/JsonText.h"
#include "engine/core/ObjectTree.h"
#include "run/track/Level.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text = wob::fuzz::Bytes(data, size);
    std::string error;
    std::optional<nlohmann::json> j = wob::ParseJsonText(text, error);
    if (!j) return 0;
    wob::Engine engine;
    wob::TreeLoadOptions options;
    options.context = "fuzz.json";
    options.asTemplate = true;
    if (wob::GameObject* root = wob::ObjectTree::Load(*j, options)) {
        std::string why;
        wob::Level::WithinBuildLimits(*root, why);
        (void)wob::ObjectTree::Write(*root);
    }
    return 0;
}
