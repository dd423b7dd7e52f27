#pragma once
#include "engine/backend/sdl/Gl.h"

#include <string>

namespace wob {

// The renderer's shader programs. Each source is written once in the common subset of GLSL
// 3.30 core and GLSL ES 3.00; only the first line differs (see `ShaderText`).
enum class ShaderKind {
    Lit,     // meshes: soft light with a rim, ambient, fog
    Sprite,  // coloured quads from the CPU: 3D text, particles, shadows, the interface
    Sky,     // the gradient sky behind Skybox cameras
    Grass,   // a lawn: grass colours with blades, cut and bent where painted (the lit vertex stage)
};
inline constexpr ShaderKind ALL_SHADER_KINDS[] = {ShaderKind::Lit, ShaderKind::Sprite, ShaderKind::Sky,
                                                  ShaderKind::Grass};

// The full text of one stage: the version line (and precision for ES), then the body.
std::string ShaderText(ShaderKind kind, bool vertexStage, bool es);

// Compiles and links one program. 0 on failure, with the driver's message in `error`.
GLuint BuildProgram(ShaderKind kind, bool es, std::string& error);

}  // namespace wob
