#pragma once
#include "engine/backend/sdl/Gl.h"

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>

#include "engine/render/Compute.h"

namespace wob {

// Compute kernels on the GPU through OpenGL 4.3 compute shaders. Textures are read with
// texelFetch from copies of their CPU pictures (uploaded again only when they change); buffers
// are shader storage blocks bound by name and read back on demand. Needs the window's context
// current whenever a kernel runs or a buffer is read.
class GlComputeDevice final : public ComputeDevice {
public:
    GlComputeDevice() = default;
    ~GlComputeDevice() override;

    // Whether the current context can run compute shaders (OpenGL 4.3, or the extension).
    static bool Available();

    const char* Name() const override { return "OpenGL compute"; }
    bool IsGpu() const override { return true; }
    bool Dispatch(const ComputeShader& shader, int kernel, int groupsX, int groupsY, int groupsZ) override;
    void ReadBack(const ComputeBuffer& buffer, size_t offset, size_t bytes, void* out) const override;
    void Forget(const ComputeBuffer& buffer) override;

private:
    struct Program {
        GLuint id = 0;
        bool failed = false;
    };
    struct Buffer {
        GLuint id = 0;
        unsigned version = 0;
        size_t bytes = 0;
    };
    struct Slot {  // one sampler of one program
        GLuint texture = 0;
        uint64_t source = 0;
        unsigned version = 0;
        int width = 0, height = 0;
    };

    GLuint ProgramFor(const ComputeShader& shader, int kernel);
    GLuint Upload(Slot& slot, const Texture& texture);
    GLuint BufferFor(ComputeBuffer& buffer);

    std::map<std::pair<uint64_t, int>, Program> programs_;
    std::map<std::pair<GLuint, std::string>, Slot> slots_;
    std::unordered_map<uint64_t, Buffer> buffers_;
};

}  // namespace wob
