// The saves store opened on a file of any bytes: it is used, moved aside or run in memory,
// and it always answers reads and writes.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "FuzzInput.h"
#include "engine/storage/SqliteStore.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / ("wob-store-fuzz-" + std::to_string(::getpid()));
        fs::create_directories(d);
        return d;
    }();
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path file = dir / "wobbleway.db";
    std::ofstream(file, std::ios::binary) << wob::fuzz::Bytes(data, size);
    auto store = wob::SqliteStore::Open(file, std::chrono::milliseconds(0));
    (void)store->GetString("user.dat");
    (void)store->GetInt("MusicOn", 1);
    if (!store->SetString("user.dat", "{}") || store->GetString("user.dat") != "{}") std::abort();
    store.reset();
    fs::remove_all(dir);
    return 0;
}
