#include "engine/backend/sdl/GlShaders.h"

#include <vector>

namespace wob {

namespace {

// Every stage is built with the variant's defines (see `ShaderText`): FOG_MODE, FOG_SKY, LIT,
// TEXTURED, VERTEX_COLOR and SPRITE_MODE; what a variant leaves out is neither computed nor
// passed between the stages.
const char* kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProjection;
#if LIT || FOG_MODE != 0
uniform vec3 uCameraPosition;
out vec3 vToCamera;  // linear across a triangle, so exact per vertex
#endif
#if LIT
uniform mat3 uNormalMatrix;
out vec3 vNormal;
#endif
#if TEXTURED
uniform vec4 uUvTransform;
out vec2 vUv;
#endif
#if VERTEX_COLOR
out vec4 vColor;
#endif
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
#if LIT || FOG_MODE != 0
    vToCamera = uCameraPosition - world.xyz;
#endif
#if LIT
    vNormal = uNormalMatrix * aNormal;
#endif
#if TEXTURED
    vUv = aUv * uUvTransform.xy + uUvTransform.zw;
#endif
#if VERTEX_COLOR
    vColor = aColor;
#endif
    gl_Position = uViewProjection * world;
}
)";

// The sky's colour by the height y of the unit direction looked along: from the horizon up to
// the top, darker below, and tinted by the fog where there is fog. The renderer folds the
// horizon, top and fog colours and the tint into the three uniforms (see `SetFog`). Under a drawn
// sky (FOG_SKY) the fog is the sky's own colour in the direction looked along, so far things fade
// into the sky behind them instead of standing out as flat cut-outs. From a third of the way
// down the shade bottoms out, so the sky is one flat colour there, which the renderer clears to
// instead of drawing (GlRenderer's SKY_FLAT_BELOW and SKY_FLAT_SHADE follow these numbers).
const char* kFog = R"(
uniform vec3 uSkyLow;   // the horizon's share
uniform vec3 uSkyRise;  // from the horizon to the top
uniform vec3 uSkyTint;  // the fog's share
vec3 SkyColor(float y) {
    float up = sqrt(clamp(y, 0.0, 1.0));
    return (uSkyLow + uSkyRise * up) * clamp(1.0 + 0.6 * y, 0.8, 1.0) + uSkyTint;
}
#if FOG_MODE != 0
uniform vec4 uFogColor;
// Linear: the factor's slope and offset in the distance (worked out once from the start and the
// end); exponential: the density.
uniform vec3 uFogParams;
vec3 FogColorToward(float y) {
#if FOG_SKY
    return SkyColor(y);
#else
    return uFogColor.rgb;
#endif
}
float FogFactor(float d) {
#if FOG_MODE == 1
    return clamp(d * uFogParams.x + uFogParams.y, 0.0, 1.0);
#elif FOG_MODE == 2
    return clamp(exp(-uFogParams.z * d), 0.0, 1.0);
#else
    float k = uFogParams.z * d;
    return clamp(exp(-k * k), 0.0, 1.0);
#endif
}
#endif
)";

const char* kLitFragment = R"(
uniform vec4 uColor;
#if LIT || FOG_MODE != 0
in vec3 vToCamera;
#endif
#if LIT
in vec3 vNormal;
uniform float uRim;
uniform vec3 uLightDirection;  // the way the light travels
uniform vec3 uLightColor;
uniform vec3 uAmbient;
#endif
#if TEXTURED
in vec2 vUv;
uniform sampler2D uTexture;
#endif
#if VERTEX_COLOR
in vec4 vColor;
#endif
out vec4 fragColor;
void main() {
    vec4 base = uColor;
#if VERTEX_COLOR
    base *= vColor;
#endif
#if TEXTURED
    base *= texture(uTexture, vUv);
#endif
    vec3 rgb = base.rgb;
#if LIT || FOG_MODE != 0
    float distance = length(vToCamera);
    vec3 v = vToCamera / max(distance, 1e-5);
#endif
#if LIT
    vec3 n = normalize(vNormal);
    // Wrapped diffuse: light bends round the body instead of cutting off at the terminator,
    // which suits soft, jelly-like shapes.
    float wrapped = clamp(dot(n, -uLightDirection) * 0.5 + 0.5, 0.0, 1.0);
    float diffuse = wrapped * wrapped;
    vec3 ambient = uAmbient * (0.8 + 0.2 * n.y);
    vec3 h = normalize(v - uLightDirection);
    // Whole powers by products: a software renderer spends far less on them than on pow().
    float g1 = max(dot(n, h), 0.0);
    float g2 = g1 * g1;
    float g4 = g2 * g2;
    float g8 = g4 * g4;
    float gloss = g8 * g8 * g8 * 0.2;  // the 24th power
    float edge = max(1.0 - abs(dot(n, v)), 0.0);
    float rim = edge * edge * edge * uRim;
    rgb = rgb * (ambient + uLightColor * diffuse) + uLightColor * gloss + vec3(rim) * (0.6 + 0.4 * wrapped);
#endif
#if FOG_MODE != 0
    rgb = mix(FogColorToward(-v.y), rgb, FogFactor(distance));
#endif
    fragColor = vec4(rgb, base.a);
}
)";

// The lawn (built with LIT, TEXTURED and VERTEX_COLOR on, for its vertex stage). vUv runs 0..1
// over the patch (the renderer passes no tiling to the vertex stage); uBladeTiling repeats the
// blade pattern. uTexture: grass colours; uNoGrass red: cut; uWind red: bent.
const char* kGrassFragment = R"(
in vec3 vToCamera;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
uniform vec4 uColor;
uniform sampler2D uTexture;
uniform sampler2D uNoGrass;
uniform sampler2D uWind;
uniform vec2 uBladeTiling;
uniform vec4 uCutColor;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
out vec4 fragColor;
float Hash(vec2 p) {
    p = fract(p * vec2(0.1031, 0.1030));
    p += dot(p, p.yx + 33.33);
    return fract((p.x + p.y) * p.x);
}
void main() {
    vec3 grass = texture(uTexture, vUv).rgb * uColor.rgb * vColor.rgb;
    float cut = smoothstep(0.25, 0.75, texture(uNoGrass, vUv).r);
    float bend = texture(uWind, vUv).r;
    vec2 t = vUv * uBladeTiling;
    // Tall grass: rows of thin blades, each with its own height and lean; tips lighter than roots.
    float row = floor(t.y);
    float along = t.x * 4.0 + Hash(vec2(row, 7.0)) * 4.0;
    float id = floor(along);
    float across = fract(along) - 0.5 - (fract(t.y) - 0.5) * (Hash(vec2(id, row)) - 0.5) * 0.8;
    float height = mix(0.55, 1.0, Hash(vec2(id, row + 17.0)));
    float up = fract(t.y);
    float width = 0.42 * (1.0 - up / height);
    float onBlade = up < height ? smoothstep(width, width * 0.4, abs(across)) : 0.0;
    float tall = mix(0.78, mix(0.9, 1.25, up / height), onBlade) * mix(0.92, 1.06, Hash(vec2(id, row + 3.0)));
    // Bent grass lies flat: smoother, with a sheen where the light catches the flattened blades.
    float lying = mix(tall, 1.16, bend * 0.8);
    vec3 standing = grass * lying;
    // Cut grass: short stubble in the lawn's cut colour, in the mower's light and dark stripes.
    float stripe = step(0.5, fract(vUv.y * 8.0));
    float stubble = mix(0.95, 1.03, Hash(floor(t * vec2(6.0, 2.0))));
    vec3 mown = uCutColor.rgb * stubble * mix(0.93, 1.07, stripe);
    vec3 rgb = mix(standing, mown, cut);
    vec3 n = normalize(vNormal);
    float wrapped = clamp(dot(n, -uLightDirection) * 0.5 + 0.5, 0.0, 1.0);
    rgb *= uAmbient * (0.8 + 0.2 * n.y) + uLightColor * wrapped * wrapped;
#if FOG_MODE != 0
    float distance = length(vToCamera);
    rgb = mix(FogColorToward(-vToCamera.y / max(distance, 1e-5)), rgb, FogFactor(distance));
#endif
    fragColor = vec4(rgb, 1.0);
}
)";

const char* kSpriteVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
#if FOG_MODE != 0
uniform vec3 uCameraPosition;
out vec3 vFromCamera;
#endif
#if SPRITE_MODE != 3
out vec2 vUv;
#endif
out vec4 vColor;
void main() {
#if FOG_MODE != 0
    vFromCamera = aPosition - uCameraPosition;
#endif
#if SPRITE_MODE != 3
    vUv = aUv;
#endif
    vColor = aColor;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// SPRITE_MODE 0: texture times colour; 1: a soft round spot (uv -1..1 across it); 2: glyphs,
// the texture's red the coverage (alpha) of the colour; 3: the colour alone.
const char* kSpriteFragment = R"(
#if FOG_MODE != 0
in vec3 vFromCamera;
#endif
#if SPRITE_MODE != 3
in vec2 vUv;
#endif
in vec4 vColor;
#if SPRITE_MODE == 0 || SPRITE_MODE == 2
uniform sampler2D uTexture;
#endif
out vec4 fragColor;
void main() {
    vec4 c = vColor;
#if SPRITE_MODE == 0
    c *= texture(uTexture, vUv);
#elif SPRITE_MODE == 2
    c.a *= texture(uTexture, vUv).r;
#elif SPRITE_MODE == 1
    float r = length(vUv);
    c.a *= 1.0 - smoothstep(0.15, 1.0, r);
#endif
#if FOG_MODE != 0
    float d = length(vFromCamera);
    float f = FogFactor(d);
    c.rgb = mix(FogColorToward(vFromCamera.y / max(d, 1e-5)), c.rgb, f);
#if SPRITE_MODE == 1
    c.a *= f;
#endif
#endif
    if (c.a <= 0.002) discard;
    fragColor = c;
}
)";

// The ray through each corner of the one big triangle: on the far plane a point's position is
// an affine function of the screen position, so the rays in between interpolate exactly.
const char* kSkyVertex = R"(
layout(location = 0) in vec2 aPosition;
uniform mat4 uInverseViewProjection;
uniform vec3 uCameraPosition;
out vec3 vRay;
void main() {
    vec4 p = uInverseViewProjection * vec4(aPosition, 1.0, 1.0);
    vRay = p.xyz / p.w - uCameraPosition;
    // On the far plane itself, so every mesh drawn before stands in front of it.
    gl_Position = vec4(aPosition, 1.0, 1.0);
}
)";

const char* kSkyFragment = R"(
in vec3 vRay;
out vec4 fragColor;
void main() {
    fragColor = vec4(SkyColor(vRay.y * inversesqrt(dot(vRay, vRay))), 1.0);
}
)";

GLuint Compile(GLenum stage, const std::string& text, std::string& error) {
    GLuint s = glCreateShader(stage);
    const char* src = text.c_str();
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        std::vector<char> log(static_cast<size_t>(len > 1 ? len : 1), '\0');
        glGetShaderInfoLog(s, len, nullptr, log.data());
        error = std::string(stage == GL_VERTEX_SHADER ? "vertex: " : "fragment: ") + log.data();
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

unsigned ShaderVariant::Key() const {
    return static_cast<unsigned>(fogMode & 3) | (fogSky ? 4u : 0u) | (lit ? 8u : 0u) | (textured ? 16u : 0u) |
           (vertexColor ? 32u : 0u) | static_cast<unsigned>(spriteMode & 3) << 6;
}

ShaderVariant VariantForKind(ShaderKind kind, ShaderVariant v) {
    v.fogSky = v.fogSky && v.fogMode != 0;
    if (kind != ShaderKind::Sprite) v.spriteMode = 0;
    switch (kind) {
        case ShaderKind::Lit:
            break;
        case ShaderKind::Grass:  // its fragment stage reads all the lit vertex stage passes on
            v.lit = v.textured = v.vertexColor = true;
            break;
        case ShaderKind::Sprite:
            v.lit = true;
            v.textured = v.vertexColor = false;
            break;
        case ShaderKind::Sky:  // only whether the fog tints it
            v = ShaderVariant{v.fogMode != 0 ? 1 : 0};
            break;
    }
    return v;
}

std::vector<ShaderVariant> AllShaderVariants(ShaderKind kind) {
    std::vector<ShaderVariant> out;
    for (unsigned bits = 0; bits < 256; ++bits) {
        ShaderVariant v;
        v.fogMode = static_cast<int>(bits & 3);
        v.fogSky = (bits & 4) != 0;
        v.lit = (bits & 8) != 0;
        v.textured = (bits & 16) != 0;
        v.vertexColor = (bits & 32) != 0;
        v.spriteMode = static_cast<int>(bits >> 6);
        v = VariantForKind(kind, v);
        if (v.Key() == bits) out.push_back(v);  // each distinct variant once
    }
    return out;
}

std::string ShaderText(ShaderKind kind, const ShaderVariant& variant, bool vertexStage, bool es) {
    std::string text = es ? "#version 300 es\nprecision highp float;\nprecision highp int;\n" : "#version 330 core\n";
    const ShaderVariant v = VariantForKind(kind, variant);
    auto define = [&text](const char* name, int value) {
        text += "#define ";
        text += name;
        text += ' ';
        text += std::to_string(value);
        text += '\n';
    };
    define("FOG_MODE", v.fogMode);
    define("FOG_SKY", v.fogSky ? 1 : 0);
    define("LIT", v.lit ? 1 : 0);
    define("TEXTURED", v.textured ? 1 : 0);
    define("VERTEX_COLOR", v.vertexColor ? 1 : 0);
    define("SPRITE_MODE", v.spriteMode);
    switch (kind) {
        case ShaderKind::Lit:
            text += vertexStage ? kLitVertex : std::string(kFog) + kLitFragment;
            break;
        case ShaderKind::Sprite:
            text += vertexStage ? kSpriteVertex : std::string(kFog) + kSpriteFragment;
            break;
        case ShaderKind::Sky:
            text += vertexStage ? kSkyVertex : std::string(kFog) + kSkyFragment;
            break;
        case ShaderKind::Grass:
            text += vertexStage ? kLitVertex : std::string(kFog) + kGrassFragment;
            break;
    }
    return text;
}

GLuint BuildProgram(ShaderKind kind, const ShaderVariant& variant, bool es, std::string& error) {
    GLuint vs = Compile(GL_VERTEX_SHADER, ShaderText(kind, variant, true, es), error);
    if (!vs) return 0;
    GLuint fs = Compile(GL_FRAGMENT_SHADER, ShaderText(kind, variant, false, es), error);
    if (!fs) {
        glDeleteShader(vs);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // Detached, the shaders go with their delete: the driver otherwise keeps each one (and, when
    // it compiled it rather than finding it in its cache, its whole intermediate code) as long
    // as the program lives.
    glDetachShader(p, vs);
    glDetachShader(p, fs);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetProgramiv(p, GL_INFO_LOG_LENGTH, &len);
        std::vector<char> log(static_cast<size_t>(len > 1 ? len : 1), '\0');
        glGetProgramInfoLog(p, len, nullptr, log.data());
        error = std::string("link: ") + log.data();
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

void ReleaseShaderCompiler() {
#ifdef __EMSCRIPTEN__
    glReleaseShaderCompiler();
#else
    if (epoxy_gl_version() >= 41 || epoxy_has_gl_extension("GL_ARB_ES2_compatibility")) glReleaseShaderCompiler();
#endif
}

}  // namespace wob
