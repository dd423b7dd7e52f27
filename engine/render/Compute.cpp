/*
 * Runs named kernels on the installed compute device or the CPU, and keeps buffer contents in step
 * between the two. Create, called directly or through the asset hook for prefixed paths, builds a
 * shader from a factory registered by name. Callers bind textures, buffers and numbers, then call
 * Dispatch, which tries the current device and falls back to the kernel's CPU loop. A buffer
 * remembers the device that last wrote it and reads back only when its bytes are needed; the list
 * of live devices tells whether that pointer may still be used.
 */
#include "engine/render/Compute.h"

#include <algorithm>
#include <cstring>

#include "engine/log/Log.h"

namespace wob {

namespace {

// Held inside a function so that the list exists on first use, even for a device built during
// static initialisation.
std::vector<const ComputeDevice*>& LiveDevices() {
    static std::vector<const ComputeDevice*> live;
    return live;
}

std::map<std::string, ComputeShader::Factory>& Factories() {
    static std::map<std::string, ComputeShader::Factory> factories;
    return factories;
}

// The reference: every kernel's own C++ loop.
class CpuComputeDevice final : public ComputeDevice {
public:
    const char* Name() const override { return "CPU"; }
    bool Dispatch(const ComputeShader& shader, int kernel, int groupsX, int groupsY, int groupsZ) override {
        const ComputeKernel& k = shader.Kernel(kernel);
        if (!k.cpu) return false;
        const ComputeArgs args = shader.Args(kernel);
        // The bindings do not tell which buffers the kernel writes, so each one is synced and its
        // version raised, even if it is only read. This must come before the loop runs, or the
        // kernel could see stale bytes.
        for (auto& [name, buffer] : args.buffers)
            if (buffer) buffer->CpuData();  // brings back what a GPU wrote, marks the CPU copy newer
        k.cpu(args, groupsX, groupsY, groupsZ);
        return true;
    }
};

constexpr const char* PREFIX = "compute:";

// Initialising this constant is what installs the hook. A path such as "compute:Blur" reaches
// Create as "Blur".
[[maybe_unused]] const bool computeNamesRegistered = [] {
    AssetHooks::Get().prefixed.emplace_back(
        PREFIX, [](const std::string& path, const std::type_info& type) -> std::shared_ptr<Asset> {
            if (type != typeid(ComputeShader)) {
                Log::Error("'" + path + "' is a compute shader, which cannot stand where another kind of resource is expected");
                return nullptr;
            }
            return ComputeShader::Create(path.substr(std::strlen(PREFIX)));
        });
    return true;
}();

}  // namespace

// ---------------------------------------------------------------- buffers

ComputeBuffer::ComputeBuffer(int count, int stride) : count_(std::max(1, count)), stride_(std::max(1, stride)) {
    bytes_.assign(static_cast<size_t>(count_) * static_cast<size_t>(stride_), 0);
}

ComputeBuffer::~ComputeBuffer() { Release(); }

void ComputeBuffer::Release() {
    // The constructor allocates at least one byte, so this holds only after an earlier Release, as
    // when the destructor follows an explicit one.
    if (bytes_.empty() && count_ == 0) return;
    ComputeDevice& device = Compute::Device();
    if (device.IsGpu()) device.Forget(*this);
    bytes_.clear();
    bytes_.shrink_to_fit();
    count_ = 0;
    writer_ = nullptr;
}

// Reading 16 bytes of a 64-byte buffer leaves writer_ set, so the next read asks the device again.
void ComputeBuffer::Sync(size_t offset, size_t bytes) const {
    if (!writer_) return;
    // IsLive only compares addresses, so it can be asked about a destroyed device; writer_ may be
    // followed only after it says yes.
    if (Compute::IsLive(writer_)) {
        writer_->ReadBack(*this, offset, bytes, bytes_.data() + offset);
        // Only a whole read makes the CPU copy current again.
        if (offset == 0 && bytes == bytes_.size()) writer_ = nullptr;
    } else {
        Log::Warning("A compute buffer written on a GPU that has gone reads as its last CPU copy");
        writer_ = nullptr;
    }
}

void ComputeBuffer::SetBytes(const void* data, size_t bytes) {
    bytes = std::min(bytes, bytes_.size());
    // Clearing writer_ declares the whole CPU copy current, so a partial write first fetches the
    // rest; a full overwrite skips that read.
    if (bytes < bytes_.size()) Sync(0, bytes_.size());
    writer_ = nullptr;
    if (bytes) std::memcpy(bytes_.data(), data, bytes);
    ++version_;
}

void ComputeBuffer::GetBytes(void* out, size_t offset, size_t bytes) const {
    // Checked first because size minus offset would otherwise wrap around. In a 64-byte buffer, 32
    // bytes from offset 48 are cut to 16, and the rest of `out` is left untouched.
    if (offset >= bytes_.size() || bytes == 0) return;
    bytes = std::min(bytes, bytes_.size() - offset);
    Sync(offset, bytes);
    std::memcpy(out, bytes_.data() + offset, bytes);
}

uint8_t* ComputeBuffer::CpuData() {
    Sync(0, bytes_.size());
    ++version_;
    return bytes_.data();
}

// The version stays as it is: the CPU copy did not change, and a higher number would call for
// uploading its old bytes over the device's result.
void ComputeBuffer::MarkWrittenBy(const ComputeDevice* device) { writer_ = device; }

// ---------------------------------------------------------------- bindings

Texture* ComputeArgs::GetTexture(const std::string& name) const {
    auto it = textures.find(name);
    return it != textures.end() ? it->second.get() : nullptr;
}
ComputeBuffer* ComputeArgs::GetBuffer(const std::string& name) const {
    auto it = buffers.find(name);
    return it != buffers.end() ? it->second.get() : nullptr;
}
float ComputeArgs::GetFloat(const std::string& name, float fallback) const {
    auto it = floats.find(name);
    return it != floats.end() ? it->second : fallback;
}
int ComputeArgs::GetInt(const std::string& name, int fallback) const {
    auto it = ints.find(name);
    return it != ints.end() ? it->second : fallback;
}

// ---------------------------------------------------------------- shaders

ComputeShader::ComputeShader(std::string name, std::vector<ComputeKernel> kernels)
    : name_(std::move(name)), kernels_(std::move(kernels)), bound_(kernels_.size()) {
    // `name` has been moved from by now, so only name_ may be read here.
    resourcePath = PREFIX + name_;
}

bool ComputeShader::Register(const std::string& name, Factory factory) {
    Factories()[name] = std::move(factory);
    return true;
}

std::shared_ptr<ComputeShader> ComputeShader::Create(const std::string& name) {
    auto it = Factories().find(name);
    if (it == Factories().end()) {
        Log::Error("Not found compute shader '" + name + "'");
        return nullptr;
    }
    return std::make_shared<ComputeShader>(name, it->second());
}

int ComputeShader::FindKernel(const std::string& name) const {
    for (size_t i = 0; i < kernels_.size(); ++i)
        if (kernels_[i].name == name) return static_cast<int>(i);
    Log::Error("Compute shader '" + name_ + "' has no kernel '" + name + "'");
    return -1;
}

bool ComputeShader::HasKernel(const std::string& name) const {
    return std::any_of(kernels_.begin(), kernels_.end(), [&](const ComputeKernel& k) { return k.name == name; });
}

bool ComputeShader::ValidKernel(int kernel) const {
    if (kernel >= 0 && kernel < KernelCount()) return true;
    Log::Error("Compute shader '" + name_ + "' has no kernel " + std::to_string(kernel));
    return false;
}

void ComputeShader::SetTexture(int kernel, const std::string& name, std::shared_ptr<Texture> texture) {
    if (ValidKernel(kernel)) bound_[static_cast<size_t>(kernel)].textures[name] = std::move(texture);
}

void ComputeShader::SetBuffer(int kernel, const std::string& name, std::shared_ptr<ComputeBuffer> buffer) {
    if (ValidKernel(kernel)) bound_[static_cast<size_t>(kernel)].buffers[name] = std::move(buffer);
}

void ComputeShader::SetFloat(const std::string& name, float value) { floats_[name] = value; }
void ComputeShader::SetInt(const std::string& name, int value) { ints_[name] = value; }

ComputeArgs ComputeShader::Args(int kernel) const {
    // The stored bindings hold no numbers; they are filled in on this copy, so later SetFloat or
    // SetInt calls do not reach it, while textures and buffers stay shared. A bad index throws
    // here; Dispatch checks it beforehand.
    ComputeArgs a = bound_.at(static_cast<size_t>(kernel));
    a.floats = floats_;
    a.ints = ints_;
    return a;
}

void ComputeShader::Dispatch(int kernel, int groupsX, int groupsY, int groupsZ) {
    // Zero groups quietly does nothing, which fits GroupsFor returning 0 for an empty size.
    if (!ValidKernel(kernel) || groupsX <= 0 || groupsY <= 0 || groupsZ <= 0) return;
    ComputeDevice& device = Compute::Device();
    if (device.Dispatch(*this, kernel, groupsX, groupsY, groupsZ)) return;
    // Comparing addresses keeps a kernel that the CPU device has just refused from being tried
    // there twice.
    if (&device == &Compute::CpuDevice() || !Compute::CpuDevice().Dispatch(*this, kernel, groupsX, groupsY, groupsZ))
        Log::Error("Compute kernel '" + kernels_[static_cast<size_t>(kernel)].name + "' of '" + name_ +
                   "' has no way to run here");
}

// ---------------------------------------------------------------- devices

ComputeDevice::ComputeDevice() { LiveDevices().push_back(this); }

ComputeDevice::~ComputeDevice() {
    auto& live = LiveDevices();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

Compute::~Compute() = default;

Compute* Compute::Find() {
    Engine* e = Engine::TryCurrent();
    return e ? e->FindService<Compute>() : nullptr;
}

ComputeDevice& Compute::CpuDevice() {
    // The base constructor calls LiveDevices before this object is complete, so the list is
    // destroyed after it and the destructor can still take itself off.
    static CpuComputeDevice cpu;
    return cpu;
}

ComputeDevice& Compute::Device() {
    Compute* c = Find();
    return c && c->device_ ? *c->device_ : CpuDevice();
}

void Compute::SetDevice(ComputeDevice* device) { device_ = device; }

bool Compute::IsLive(const ComputeDevice* device) {
    const auto& live = LiveDevices();
    return std::find(live.begin(), live.end(), device) != live.end();
}

}  // namespace wob
