/*
 * Runs compute kernels as OpenGL compute shaders. Dispatch builds or finds the kernel's program,
 * copies the textures and buffers it uses to the GPU where the copy there is out of date, sets the
 * uniforms and starts the groups; false means that nothing ran and the CPU has to do the work.
 * Buffer results stay on the GPU until ReadBack fetches them. Programs, texture copies and buffers
 * are cached by id and need the same GL context throughout, down to the destructor.
 */
#include "engine/backend/sdl/GlCompute.h"

#include <vector>

#include "engine/log/Log.h"

namespace wob {

GlComputeDevice::~GlComputeDevice() {
    for (auto& [key, p] : programs_)
        if (p.id) glDeleteProgram(p.id);
    for (auto& [key, s] : slots_)
        if (s.texture) glDeleteTextures(1, &s.texture);
    for (auto& [id, b] : buffers_)
        if (b.id) glDeleteBuffers(1, &b.id);
}

bool GlComputeDevice::Available() {
    // The version is ten times major plus minor, so 43 is OpenGL 4.3, the first with compute
    // shaders in core; older contexts may offer them as an extension.
    return epoxy_gl_version() >= 43 || epoxy_has_gl_extension("GL_ARB_compute_shader");
}

GLuint GlComputeDevice::ProgramFor(const ComputeShader& shader, int kernel) {
    Program& p = programs_[{shader.Id(), kernel}];
    if (p.id || p.failed) return p.id;
    const ComputeKernel& k = shader.Kernel(kernel);
    // Set before the build and cleared only on success, so each early return below leaves the
    // kernel marked as failed: it is compiled and logged once, not at every dispatch.
    p.failed = true;
    if (k.glsl.empty()) return 0;
    // GLSL wants the version line first, so a kernel's source must not carry one of its own.
    const std::string text = "#version 430 core\n" + k.glsl;
    const char* src = text.c_str();
    GLuint s = glCreateShader(GL_COMPUTE_SHADER);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    GLuint program = 0;
    if (ok) {
        program = glCreateProgram();
        glAttachShader(program, s);
        glLinkProgram(program);
        glGetProgramiv(program, GL_LINK_STATUS, &ok);
    }
    // Reached by a compile or a link failure; a non-zero program tells that compiling worked, so
    // the message is in the program's log and not the shader's.
    if (!ok) {
        GLint len = 0;
        std::vector<char> log(4096, '\0');
        if (program)
            glGetProgramInfoLog(program, static_cast<GLsizei>(log.size()), &len, log.data());
        else
            glGetShaderInfoLog(s, static_cast<GLsizei>(log.size()), &len, log.data());
        Log::Error("Compute kernel '" + k.name + "' of '" + shader.Name() + "' did not build for the GPU, so it runs on the CPU: " +
                   log.data());
        if (program) glDeleteProgram(program);
        glDeleteShader(s);
        return 0;
    }
    // The linked program no longer needs it; GL frees an attached shader once its program is
    // deleted.
    glDeleteShader(s);
    p.id = program;
    p.failed = false;
    return p.id;
}

GLuint GlComputeDevice::Upload(Slot& slot, const Texture& texture) {
    if (!slot.texture) {
        glGenTextures(1, &slot.texture);
        glBindTexture(GL_TEXTURE_2D, slot.texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    // Bound even when the copy is current, because Dispatch relies on this call to put the texture
    // on the active unit.
    glBindTexture(GL_TEXTURE_2D, slot.texture);
    if (slot.source == texture.Id() && slot.version == texture.Version()) return slot.texture;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // With the same size the existing storage is refilled; a different size needs new storage.
    if (slot.width == texture.Width() && slot.height == texture.Height())
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, texture.Width(), texture.Height(), GL_RGBA, GL_UNSIGNED_BYTE,
                        texture.CpuPixels());
    else
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture.Width(), texture.Height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     texture.CpuPixels());
    slot.source = texture.Id();
    slot.version = texture.Version();
    slot.width = texture.Width();
    slot.height = texture.Height();
    return slot.texture;
}

GLuint GlComputeDevice::BufferFor(ComputeBuffer& buffer) {
    Buffer& b = buffers_[buffer.Id()];
    if (!b.id) glGenBuffers(1, &b.id);
    glBindBuffer(GL_SHADER_STORAGE_BUFFER, b.id);
    // The CPU copy moved since the GPU's was made: it is the newer one.
    if (b.version != buffer.Version() || b.bytes != buffer.Bytes()) {
        glBufferData(GL_SHADER_STORAGE_BUFFER, static_cast<GLsizeiptr>(buffer.Bytes()), buffer.RawData(), GL_DYNAMIC_COPY);
        b.version = buffer.Version();
        b.bytes = buffer.Bytes();
    }
    return b.id;
}

bool GlComputeDevice::Dispatch(const ComputeShader& shader, int kernel, int groupsX, int groupsY, int groupsZ) {
    // This and the texture check come before any program or argument is bound, so a refused
    // dispatch leaves no half-made setup behind.
    const GLuint program = ProgramFor(shader, kernel);
    if (!program) return false;
    const ComputeArgs args = shader.Args(kernel);
    // Every texture must have a CPU picture to copy; otherwise the CPU reference runs.
    for (const auto& [name, texture] : args.textures)
        if (texture && !texture->CpuPixels()) return false;
    glUseProgram(program);
    int unit = 0;
    for (const auto& [name, texture] : args.textures) {
        const GLint at = glGetUniformLocation(program, name.c_str());
        // GL reports -1 for a name the kernel does not declare or that the GLSL compiler removed
        // as unused. Such an argument takes no texture unit.
        if (at < 0 || !texture) continue;
        glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
        Upload(slots_[{program, name}], *texture);
        glUniform1i(at, unit++);
    }
    for (const auto& [name, value] : args.floats)
        if (const GLint at = glGetUniformLocation(program, name.c_str()); at >= 0) glUniform1f(at, value);
    for (const auto& [name, value] : args.ints)
        if (const GLint at = glGetUniformLocation(program, name.c_str()); at >= 0) glUniform1i(at, value);
    std::vector<ComputeBuffer*> written;
    GLuint binding = 0;
    for (const auto& [name, buffer] : args.buffers) {
        const GLuint block = glGetProgramResourceIndex(program, GL_SHADER_STORAGE_BLOCK, name.c_str());
        if (block == GL_INVALID_INDEX || !buffer) continue;
        // Blocks are matched by name and numbered here, so a binding written in the kernel's
        // source is overridden. If the second of three buffers is skipped, the others get 0 and 1.
        glShaderStorageBlockBinding(program, block, binding);
        glBindBufferBase(GL_SHADER_STORAGE_BUFFER, binding, BufferFor(*buffer));
        // Whether a kernel only reads a block is not looked up, so each bound buffer counts as
        // written.
        written.push_back(buffer.get());
        ++binding;
    }
    // These are counts of work groups, not of items: 8 groups with a local size of 64 run 512
    // invocations along that axis.
    glDispatchCompute(static_cast<GLuint>(groupsX), static_cast<GLuint>(groupsY), static_cast<GLuint>(groupsZ));
    // Shader writes are not ordered by themselves: the first bit makes them visible to later
    // kernels, the second to the copy in ReadBack.
    glMemoryBarrier(GL_SHADER_STORAGE_BARRIER_BIT | GL_BUFFER_UPDATE_BARRIER_BIT);
    for (ComputeBuffer* b : written) b->MarkWrittenBy(this);
    // The renderer expects unit 0 active and binds its own programs and textures.
    glActiveTexture(GL_TEXTURE0);
    glUseProgram(0);
    return true;
}

// Offset and size are in bytes. The call waits until the GPU has finished writing the buffer; for
// a buffer never uploaded here, out stays untouched.
void GlComputeDevice::ReadBack(const ComputeBuffer& buffer, size_t offset, size_t bytes, void* out) const {
    auto it = buffers_.find(buffer.Id());
    if (it == buffers_.end() || !it->second.id) return;
    glBindBuffer(GL_SHADER_STORAGE_BUFFER, it->second.id);
    glGetBufferSubData(GL_SHADER_STORAGE_BUFFER, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(bytes), out);
}

// Drops the GPU copy without reading it back. A later dispatch with the same buffer would create
// and fill a new one.
void GlComputeDevice::Forget(const ComputeBuffer& buffer) {
    auto it = buffers_.find(buffer.Id());
    if (it == buffers_.end()) return;
    if (it->second.id) glDeleteBuffers(1, &it->second.id);
    buffers_.erase(it);
}

}  // namespace wob
