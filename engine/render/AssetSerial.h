#pragma once
#include <atomic>
#include <cstdint>

namespace wob {

// A process-unique number per asset object; a copy gets a number of its own. GPU caches key on
// it, so a new mesh or texture created at the address of a freed one is never mistaken for it.
class AssetSerial {
public:
    AssetSerial() : value_(Next()) {}
    AssetSerial(const AssetSerial&) : value_(Next()) {}
    AssetSerial& operator=(const AssetSerial&) { return *this; }
    uint64_t Value() const { return value_; }

private:
    static uint64_t Next() {
        static std::atomic<uint64_t> counter{1};
        return counter++;
    }
    uint64_t value_;
};

}  // namespace wob
