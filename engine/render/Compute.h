#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Engine.h"
#include "engine/render/AssetSerial.h"
#include "engine/render/Texture.h"

namespace wob {

class ComputeDevice;

// Memory that compute kernels read and write: `count` elements of `stride` bytes. The CPU copy
// is the reference; a GPU device that wrote the buffer keeps the newer copy until `GetData`
// (or a CPU dispatch) brings it back.
class ComputeBuffer final {
public:
    // Counts and strides below 1 are raised to 1.
    ComputeBuffer(int count, int stride);
    ~ComputeBuffer();
    ComputeBuffer(const ComputeBuffer&) = delete;
    ComputeBuffer& operator=(const ComputeBuffer&) = delete;

    int count() const { return count_; }
    int stride() const { return stride_; }
    uint64_t Id() const { return serial_.Value(); }
    // Moves whenever the CPU copy is written, so a GPU copy knows to upload it again.
    unsigned Version() const { return version_; }

    // Copies whole elements from `data` (as many as both hold).
    template <class T>
    void SetData(const std::vector<T>& data) {
        SetBytes(data.data(), std::min(data.size() * sizeof(T), bytes_.size()));
    }
    // Fills `data` from the start of the buffer, as many elements as `data` holds (or the buffer).
    template <class T>
    void GetData(std::vector<T>& data) const {
        GetBytes(data.data(), 0, std::min(data.size() * sizeof(T), bytes_.size()));
    }
    // `elements` elements from element `first`, into `out` (clamped to the buffer).
    template <class T>
    void GetData(T* out, int first, int elements) const {
        if (first < 0 || elements <= 0 || first >= count_) return;
        const size_t begin = static_cast<size_t>(first) * static_cast<size_t>(stride_);
        GetBytes(out, begin, std::min(static_cast<size_t>(elements) * sizeof(T), bytes_.size() - begin));
    }
    void SetBytes(const void* data, size_t bytes);
    void GetBytes(void* out, size_t offset, size_t bytes) const;
    // The CPU copy, brought up to date first; for CPU kernels and devices.
    uint8_t* CpuData();
    // The CPU copy as it stands, for a device that uploads it.
    const uint8_t* RawData() const { return bytes_.data(); }
    size_t Bytes() const { return bytes_.size(); }
    // A device wrote its copy; the CPU copy is stale until read back.
    void MarkWrittenBy(const ComputeDevice* device);
    // Frees the memory now (the buffer reads as empty afterwards); also done on destruction.
    void Release();

private:
    void Sync(size_t offset, size_t bytes) const;

    int count_ = 0;
    int stride_ = 0;
    mutable std::vector<uint8_t> bytes_;
    unsigned version_ = 1;
    mutable const ComputeDevice* writer_ = nullptr;
    AssetSerial serial_;
};

// What one kernel was given: textures and buffers by name for that kernel, numbers by name for
// the whole shader, as a kernel reads them.
struct ComputeArgs {
    std::map<std::string, std::shared_ptr<Texture>> textures;
    std::map<std::string, std::shared_ptr<ComputeBuffer>> buffers;
    std::map<std::string, float> floats;
    std::map<std::string, int> ints;

    Texture* GetTexture(const std::string& name) const;
    ComputeBuffer* GetBuffer(const std::string& name) const;
    float GetFloat(const std::string& name, float fallback = 0.0f) const;
    int GetInt(const std::string& name, int fallback = 0) const;
};

// One entry point of a compute shader. `cpu` is the reference: it runs the whole dispatch of
// groups × threads itself. `glsl` is the same kernel for GPU devices, the body of a GLSL 4.30
// compute shader without its version line; empty when the kernel only runs on the CPU.
struct ComputeKernel {
    std::string name;
    int threadsX = 8;
    int threadsY = 8;
    int threadsZ = 1;
    std::function<void(const ComputeArgs& args, int groupsX, int groupsY, int groupsZ)> cpu;
    std::string glsl;
};

// A set of kernels with their bindings. Content names shaders "compute:<Name>", as registered
// with `Register`; each use of the name makes a shader of its own (its bindings are its own).
class ComputeShader final : public Asset {
public:
    using Factory = std::function<std::vector<ComputeKernel>()>;

    ComputeShader(std::string name, std::vector<ComputeKernel> kernels);

    static bool Register(const std::string& name, Factory factory);
    // Null, logged, for a name that was never registered.
    static std::shared_ptr<ComputeShader> Create(const std::string& name);

    const std::string& Name() const { return name_; }
    uint64_t Id() const { return serial_.Value(); }
    int KernelCount() const { return static_cast<int>(kernels_.size()); }
    const ComputeKernel& Kernel(int index) const { return kernels_.at(static_cast<size_t>(index)); }
    // -1, logged, when there is no kernel of that name.
    int FindKernel(const std::string& name) const;
    bool HasKernel(const std::string& name) const;

    // Unknown kernel indices are logged and ignored.
    void SetTexture(int kernel, const std::string& name, std::shared_ptr<Texture> texture);
    void SetBuffer(int kernel, const std::string& name, std::shared_ptr<ComputeBuffer> buffer);
    void SetFloat(const std::string& name, float value);
    void SetInt(const std::string& name, int value);
    // The kernel's bindings with the shader's numbers.
    ComputeArgs Args(int kernel) const;

    // Runs `groupsX` × `groupsY` × `groupsZ` groups of the kernel on the engine's compute device
    // (the CPU when there is none, or when the device cannot run this kernel).
    void Dispatch(int kernel, int groupsX, int groupsY, int groupsZ);

    // How many groups of `threads` cover `size` items: rounded up, so the last partial group
    // still runs (kernels check their bounds).
    static int GroupsFor(int size, int threads) { return size <= 0 ? 0 : (size + threads - 1) / threads; }

private:
    bool ValidKernel(int kernel) const;

    std::string name_;
    std::vector<ComputeKernel> kernels_;
    std::vector<ComputeArgs> bound_;
    std::map<std::string, float> floats_;
    std::map<std::string, int> ints_;
    AssetSerial serial_;
};

// Where kernels run. The CPU reference device is always there; a window backend whose GPU
// has compute shaders installs its own.
class ComputeDevice {
public:
    ComputeDevice();
    virtual ~ComputeDevice();
    ComputeDevice(const ComputeDevice&) = delete;
    ComputeDevice& operator=(const ComputeDevice&) = delete;

    virtual const char* Name() const = 0;
    virtual bool IsGpu() const { return false; }
    // False when this device cannot run the kernel (it is then run on the CPU).
    virtual bool Dispatch(const ComputeShader& shader, int kernel, int groupsX, int groupsY, int groupsZ) = 0;
    // Copies `bytes` from `offset` of the device's copy of `buffer` into `out`.
    virtual void ReadBack(const ComputeBuffer& /*buffer*/, size_t /*offset*/, size_t /*bytes*/, void* /*out*/) const {}
    // The buffer is going away.
    virtual void Forget(const ComputeBuffer& /*buffer*/) {}
};

// The engine's compute device: the installed GPU one, else the CPU reference.
class Compute final : public EngineService {
public:
    explicit Compute(Engine&) {}
    ~Compute() override;

    static Compute* Find();
    static ComputeDevice& CpuDevice();
    // The device kernels run on now (the CPU outside an engine).
    static ComputeDevice& Device();
    // Whether kernels run on a GPU.
    static bool OnGpu() { return Device().IsGpu(); }

    // Null goes back to the CPU. The device must outlive its installation (or be uninstalled).
    void SetDevice(ComputeDevice* device);
    ComputeDevice* InstalledDevice() const { return device_; }
    // False once the device has been destroyed (what it alone held reads as zeros).
    static bool IsLive(const ComputeDevice* device);

private:
    ComputeDevice* device_ = nullptr;
};

}  // namespace wob
