#pragma once
#include <filesystem>

#include "../storage/ScratchDir.h"
#include "engine/resources/Resources.h"

namespace wob::test {

// A scratch copy of tests/fixtures/content made the resource root for one test; the previous
// root and an empty cache come back afterwards.
class FixtureRoot {
public:
    FixtureRoot() : previous_(Resources::Root()) {
        std::filesystem::copy(std::filesystem::path(WOB_SOURCE_DIR) / "tests/fixtures/content", Root(),
                              std::filesystem::copy_options::recursive);
        Resources::UnloadAll();
        Resources::SetRoot(Root());
    }
    ~FixtureRoot() {
        Resources::UnloadAll();
        Resources::SetRoot(previous_);
    }
    std::filesystem::path Root() const { return dir_ / "content"; }
    const ScratchDir& Dir() const { return dir_; }

private:
    ScratchDir dir_;
    std::filesystem::path previous_;
};

}  // namespace wob::test
