#pragma once
#include "engine/backend/sdl/Gl.h"

#include <string>
#include <vector>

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

// What one build of a program does. A software renderer runs every branch of a shader for
// every pixel, so each choice here is made when the program is built (a `#define`), never by a
// uniform: a program holds only the work its material and view need.
struct ShaderVariant {
    int fogMode = 0;           // 0 off, 1 linear, 2 exponential, 3 exponential squared
    bool fogSky = false;       // the fog fades into the drawn sky's own colour (else its flat colour)
    bool lit = true;           // Lit: light, highlight and rim (else the colour as it is)
    bool textured = false;     // Lit: times the main texture
    bool vertexColor = false;  // Lit: times the mesh's vertex colours
    int spriteMode = 0;        // Sprite: 0 texture times colour, 1 soft round spot, 2 glyphs, 3 colour only

    // A number that tells variants of one kind apart (for caching built programs).
    unsigned Key() const;
};

// `variant` as `kind` builds it: the choices that kind has no use for reset, so that equal
// programs have equal keys.
ShaderVariant VariantForKind(ShaderKind kind, ShaderVariant variant);

// The sprite mode glyph pages are drawn in. Desktop OpenGL reads a page through a swizzle as
// white with the coverage for alpha (see `GlyphPages`), so glyphs are pictures like any other
// and take no program of their own; WebGL 2 has no swizzles, and reads the coverage in mode 2.
inline constexpr int GLYPH_SPRITE_MODE = GL_ES_CONTEXT ? 2 : 0;

// Every distinct variant of `kind`.
std::vector<ShaderVariant> AllShaderVariants(ShaderKind kind);

// The full text of one stage: the version line (and precision for ES), the variant's defines,
// then the body.
std::string ShaderText(ShaderKind kind, const ShaderVariant& variant, bool vertexStage, bool es);

// Compiles and links one program. 0 on failure, with the driver's message in `error`.
GLuint BuildProgram(ShaderKind kind, const ShaderVariant& variant, bool es, std::string& error);

// Lets the driver drop its compiler's tables (Mesa keeps its whole library of built-in GLSL
// functions, ~6 MB, until told). A shader built later brings them back by itself.
void ReleaseShaderCompiler();

}  // namespace wob
