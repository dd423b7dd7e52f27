#include "engine/backend/sdl/GlShaders.h"

#include <vector>

namespace wob {

namespace {

const char* kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform mat3 uNormalMatrix;
uniform vec4 uUvTransform;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = uNormalMatrix * aNormal;
    vUv = aUv * uUvTransform.xy + uUvTransform.zw;
    vColor = aColor;
    gl_Position = uViewProjection * world;
}
)";

// Fog shared by the lit, sprite and sky programs: 0 off, 1 linear, 2 exponential, 3 exp
// squared. Under a drawn sky (uFogSky 1) the fog is the sky's own colour in the direction looked
// along, tinted by the fog colour, and the sky takes the same tint: far things fade into the sky
// behind them instead of standing out as flat cut-outs.
const char* kFog = R"(
uniform int uFogMode;
uniform vec4 uFogColor;
uniform vec3 uFogParams;  // start, end, density
uniform int uFogSky;
uniform vec3 uSkyTop;
uniform vec3 uSkyHorizon;
const float SKY_FOG_TINT = 0.25;
vec3 SkyGradient(vec3 dir) {
    float up = clamp(dir.y, 0.0, 1.0);
    vec3 rgb = mix(uSkyHorizon, uSkyTop, sqrt(up));
    if (dir.y < 0.0) rgb = mix(uSkyHorizon, uSkyHorizon * 0.8, clamp(-dir.y * 3.0, 0.0, 1.0));
    return rgb;
}
vec3 SkyTinted(vec3 dir) {
    vec3 sky = SkyGradient(dir);
    return uFogMode == 0 ? sky : mix(sky, uFogColor.rgb, SKY_FOG_TINT);
}
vec3 FogColorToward(vec3 dir) {
    return uFogSky == 1 ? SkyTinted(dir) : uFogColor.rgb;
}
float FogFactor(float d) {
    if (uFogMode == 1) {
        float span = uFogParams.y - uFogParams.x;
        if (abs(span) < 1e-6) return d < uFogParams.y ? 1.0 : 0.0;
        return clamp((uFogParams.y - d) / span, 0.0, 1.0);
    }
    if (uFogMode == 2) return clamp(exp(-uFogParams.z * d), 0.0, 1.0);
    if (uFogMode == 3) {
        float k = uFogParams.z * d;
        return clamp(exp(-k * k), 0.0, 1.0);
    }
    return 1.0;
}
)";

const char* kLitFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
uniform vec4 uColor;
uniform sampler2D uTexture;
uniform int uHasTexture;
uniform int uUnlit;
uniform float uRim;
uniform vec3 uCameraPosition;
uniform vec3 uLightDirection;  // the way the light travels
uniform vec3 uLightColor;
uniform vec3 uAmbient;
out vec4 fragColor;
void main() {
    vec4 base = uColor * vColor;
    if (uHasTexture == 1) base *= texture(uTexture, vUv);
    vec3 rgb = base.rgb;
    vec3 toCamera = uCameraPosition - vWorld;
    float distance = length(toCamera);
    if (uUnlit == 0) {
        vec3 n = normalize(vNormal);
        vec3 v = toCamera / max(distance, 1e-5);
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
    }
    rgb = mix(FogColorToward(-toCamera / max(distance, 1e-5)), rgb, FogFactor(distance));
    fragColor = vec4(rgb, base.a);
}
)";

// The lawn. vUv runs 0..1 over the patch (the renderer passes no tiling to the vertex stage);
// uBladeTiling repeats the blade pattern. uTexture: grass colours; uNoGrass red: cut; uWind
// red: bent.
const char* kGrassFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
uniform vec4 uColor;
uniform sampler2D uTexture;
uniform sampler2D uNoGrass;
uniform sampler2D uWind;
uniform vec2 uBladeTiling;
uniform vec4 uCutColor;
uniform vec3 uCameraPosition;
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
    vec3 toCamera = uCameraPosition - vWorld;
    float distance = length(toCamera);
    float wrapped = clamp(dot(n, -uLightDirection) * 0.5 + 0.5, 0.0, 1.0);
    rgb *= uAmbient * (0.8 + 0.2 * n.y) + uLightColor * wrapped * wrapped;
    rgb = mix(FogColorToward(-toCamera / max(distance, 1e-5)), rgb, FogFactor(distance));
    fragColor = vec4(rgb, 1.0);
}
)";

const char* kSpriteVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
out vec3 vWorld;
out vec2 vUv;
out vec4 vColor;
void main() {
    vWorld = aPosition;
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// uMode 0: texture times colour; 1: a soft round spot (uv -1..1 across it); 2: glyphs, the
// texture's red the coverage (alpha) of the colour.
const char* kSpriteFragment = R"(
in vec3 vWorld;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform int uMode;
uniform vec3 uCameraPosition;
out vec4 fragColor;
void main() {
    vec4 c = vColor;
    if (uMode == 0) {
        c *= texture(uTexture, vUv);
    } else if (uMode == 2) {
        c.a *= texture(uTexture, vUv).r;
    } else {
        float r = length(vUv);
        c.a *= 1.0 - smoothstep(0.15, 1.0, r);
    }
    if (uFogMode != 0) {
        vec3 fromCamera = vWorld - uCameraPosition;
        float d = length(fromCamera);
        float f = FogFactor(d);
        c.rgb = mix(FogColorToward(fromCamera / max(d, 1e-5)), c.rgb, f);
        if (uMode == 1) c.a *= f;
    }
    if (c.a <= 0.002) discard;
    fragColor = c;
}
)";

const char* kSkyVertex = R"(
layout(location = 0) in vec2 aPosition;
out vec2 vNdc;
void main() {
    vNdc = aPosition;
    // On the far plane itself, so every mesh drawn before stands in front of it.
    gl_Position = vec4(aPosition, 1.0, 1.0);
}
)";

const char* kSkyFragment = R"(
in vec2 vNdc;
uniform mat4 uInverseViewProjection;
uniform vec3 uCameraPosition;
out vec4 fragColor;
void main() {
    vec4 p = uInverseViewProjection * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(p.xyz / p.w - uCameraPosition);
    fragColor = vec4(SkyTinted(dir), 1.0);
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

std::string ShaderText(ShaderKind kind, bool vertexStage, bool es) {
    std::string text = es ? "#version 300 es\nprecision highp float;\nprecision highp int;\n" : "#version 330 core\n";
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

GLuint BuildProgram(ShaderKind kind, bool es, std::string& error) {
    GLuint vs = Compile(GL_VERTEX_SHADER, ShaderText(kind, true, es), error);
    if (!vs) return 0;
    GLuint fs = Compile(GL_FRAGMENT_SHADER, ShaderText(kind, false, es), error);
    if (!fs) {
        glDeleteShader(vs);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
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

}  // namespace wob
