#pragma once
// The OpenGL the window backend draws with: desktop OpenGL (3.3 core, 4.3 for compute) through
// libepoxy natively; OpenGL ES 3.0 in a browser, where WebGL 2 is the context and there are no
// compute shaders.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

namespace wob {

#ifdef __EMSCRIPTEN__
// Shaders are built as GLSL ES 3.00, and compute kernels always take their CPU path.
inline constexpr bool GL_ES_CONTEXT = true;
#else
inline constexpr bool GL_ES_CONTEXT = false;
#endif

}  // namespace wob
