// Resource paths, data-folder file names and URLs from any text: the checks never crash, and a
// path they accept never leads outside the content root.
#include <cstdlib>
#include <filesystem>

#include "FuzzInput.h"
#include "engine/device/Application.h"
#include "engine/resources/ResourcePath.h"
#include "engine/storage/DataFolder.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text = wob::fuzz::Bytes(data, size);
    static const fs::path root = fs::temp_directory_path() / "wob-paths-fuzz-root";
    if (wob::ResourcePath::IsValid(text)) {
        const fs::path joined = (root / text).lexically_normal();
        const std::string rel = joined.lexically_relative(root).string();
        // "...." is a name like any other; only ".." itself climbs out.
        if (rel.empty() || rel == ".." || rel.rfind("../", 0) == 0) std::abort();
    }
    (void)wob::ResourcePath::Resolve(root, text, ".json");
    if (wob::DataFolder::IsPlainFileName(text) && text.find('/') != std::string::npos) std::abort();
    (void)wob::Application::IsOpenableUrl(text);
    return 0;
}
