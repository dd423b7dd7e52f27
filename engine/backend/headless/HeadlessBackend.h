#pragma once
#include "engine/backend/Backend.h"

namespace wob {

// The same frames without a window, GPU or sound device, as fast as the machine goes, with a
// fixed frame time so a run is reproducible from its seed.
class HeadlessBackend final : public Backend {
public:
    const char* Name() const override { return "headless"; }
    bool Open(Engine& engine, const BackendOptions& options) override;
    int Run(Engine& engine, const Finish& finish) override;

private:
    BackendOptions options_;
};

}  // namespace wob
