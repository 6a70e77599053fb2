/*
 * Turns GLSL source into linked programs and holds the text of the built-in ones. Build compiles
 * both stages, fixes the attribute slots, links, and stores the program only when every step
 * worked; Uniform then looks locations up by name and remembers them. The calls need a current GL
 * context, and Build has to succeed before a uniform lookup finds anything.
 */
#include "engine/render/shader.h"

#include "engine/log/log.h"

#include <vector>

namespace engine::render {

namespace {

// Returns 0 on failure, which GL never uses as a shader name, so the caller can test the result
// directly. The log buffer holds at least one zeroed char, so an empty log still prints as a valid
// string.
GLuint Compile(const std::string& name, GLenum type, const char* source) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        std::vector<char> log(static_cast<size_t>(len > 0 ? len : 1));
        glGetShaderInfoLog(s, len, nullptr, log.data());
        Log::Error("ShaderProgram.Build: '{0}' {1} shader does not compile: {2}", name,
                   type == GL_VERTEX_SHADER ? "vertex" : "fragment", log.data());
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

ShaderProgram::~ShaderProgram() {
    if (program_) glDeleteProgram(program_);
}

// Both stages are compiled before either is checked, so one run logs the errors of both. A failure
// returns before program_ is assigned, and the shader objects made so far are released.
bool ShaderProgram::Build(const char* name, const char* vertexSource, const char* fragmentSource) {
    name_ = name;
    GLuint vs = Compile(name_, GL_VERTEX_SHADER, vertexSource);
    GLuint fs = Compile(name_, GL_FRAGMENT_SHADER, fragmentSource);
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return false;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    // Slots must be bound before linking, since the linker is what applies them. Fixing them here
    // lets one mesh layout feed every program; a name the shader lacks is ignored.
    glBindAttribLocation(p, kAttribPosition, "aPosition");
    glBindAttribLocation(p, kAttribNormal, "aNormal");
    glBindAttribLocation(p, kAttribUv, "aUv");
    glBindAttribLocation(p, kAttribColor, "aColor");
    glLinkProgram(p);
    // Attached shaders are only marked for deletion here; GL frees them together with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        Log::Error("ShaderProgram.Build: '{0}' does not link: {1}", name_, log);
        glDeleteProgram(p);
        return false;
    }
    program_ = p;
    // Locations belong to one linked program, so those cached earlier, including a -1 stored
    // before the first Build, no longer hold.
    uniforms_.clear();
    return true;
}

// A missing uniform is cached as -1 too, so each name asks the driver once per Build.
GLint ShaderProgram::Uniform(const char* name) {
    auto it = uniforms_.find(name);
    if (it != uniforms_.end()) return it->second;
    GLint loc = program_ ? glGetUniformLocation(program_, name) : -1;
    uniforms_.emplace(name, loc);
    return loc;
}

// Lit meshes: one directional light plus ambient, an optional texture, and fog by view distance.
const char* const kLitVertexShader = R"(#version 330 core
in vec3 aPosition;
in vec3 aNormal;
in vec2 aUv;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMatrix;
uniform vec4 uUvTransform;  // texture scale (xy) and offset (zw)
out vec3 vNormal;
out vec2 vUv;
out vec3 vWorld;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = uNormalMatrix * aNormal;
    vUv = aUv * uUvTransform.xy + uUvTransform.zw;
    gl_Position = uViewProj * world;
}
)";

// Light and fog change the colour but leave alpha alone. The factor f is the share of surface
// colour that survives the fog: in linear mode with start 10 and end 50, a point at distance 20
// gets (50 - 20) / 40 = 0.75. With density 0.02 and distance 100, mode 2 gives exp(-2), about
// 0.14, and mode 3 exp(-4), about 0.02. The max() keeps equal start and end from dividing by zero.
const char* const kLitFragmentShader = R"(#version 330 core
in vec3 vNormal;
in vec2 vUv;
in vec3 vWorld;
uniform vec4 uColor;
uniform sampler2D uTexture;
uniform int uUseTexture;
uniform int uLit;
uniform vec3 uLightDir;     // direction the light travels, world space
uniform vec3 uLightColor;   // colour x intensity
uniform vec3 uAmbient;
uniform vec3 uCameraPos;
uniform int uFogMode;       // 0 off, 1 linear, 2 exponential, 3 exponential squared
uniform vec3 uFogColor;
uniform float uFogStart;
uniform float uFogEnd;
uniform float uFogDensity;
uniform int uBackFacesOff;  // see-through meshes show only their near side
out vec4 fragColor;
void main() {
    if (uBackFacesOff != 0 && dot(vNormal, uCameraPos - vWorld) < 0.0) discard;
    vec4 base = uColor;
    if (uUseTexture != 0) base *= texture(uTexture, vUv);
    vec3 rgb = base.rgb;
    if (uLit != 0) {
        vec3 n = normalize(vNormal);
        float diffuse = max(dot(n, -uLightDir), 0.0);
        rgb = base.rgb * (uAmbient + uLightColor * diffuse);
    }
    if (uFogMode != 0) {
        float d = distance(vWorld, uCameraPos);
        float f = 1.0;
        if (uFogMode == 1) f = clamp((uFogEnd - d) / max(uFogEnd - uFogStart, 1e-4), 0.0, 1.0);
        else if (uFogMode == 2) f = exp(-uFogDensity * d);
        else f = exp(-(uFogDensity * d) * (uFogDensity * d));
        rgb = mix(uFogColor, rgb, f);
    }
    fragColor = vec4(rgb, base.a);
}
)";

// Unlit quads: vertex colour times an optional texture; text atlases keep coverage in red.
const char* const kUnlitVertexShader = R"(#version 330 core
in vec3 aPosition;
in vec2 aUv;
in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

// Coverage scales alpha only, so text keeps its vertex colour at soft edges. Fully transparent
// pixels are discarded and so write neither depth nor stencil.
const char* const kUnlitFragmentShader = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform int uTextureMode;   // 0 none, 1 rgba, 2 coverage in the red channel (text)
out vec4 fragColor;
void main() {
    vec4 c = vColor;
    if (uTextureMode == 1) c *= texture(uTexture, vUv);
    else if (uTextureMode == 2) c.a *= texture(uTexture, vUv).r;
    if (c.a <= 0.0) discard;
    fragColor = c;
}
)";

// The gradient sky: a full-screen quad whose every pixel looks up its view direction, so the
// horizon stays where the ground meets the sky whatever the camera's pitch.
const char* const kSkyVertexShader = R"(#version 330 core
in vec3 aPosition;
out vec2 vNdc;
void main() {
    vNdc = aPosition.xy;
    gl_Position = vec4(aPosition.xy, 0.999, 1.0);
}
)";

// Each pixel is unprojected on the near and far planes, and the line between them is its view
// direction. dir.y is the sine of the elevation: above the horizon, 0.25 with exponent 0.5 blends
// halfway to uTop; below it, the factor 4 reaches uBottom already at -0.25, about 14 degrees down.
const char* const kSkyFragmentShader = R"(#version 330 core
in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uBottom;
uniform float uExponent;
out vec4 fragColor;
void main() {
    vec4 nearP = uInvViewProj * vec4(vNdc, -1.0, 1.0);
    vec4 farP = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(farP.xyz / farP.w - nearP.xyz / nearP.w);
    float up = clamp(dir.y, -1.0, 1.0);
    vec3 rgb = up >= 0.0 ? mix(uHorizon, uTop, pow(up, uExponent))
                         : mix(uHorizon, uBottom, clamp(-up * 4.0, 0.0, 1.0));
    fragColor = vec4(rgb, 1.0);
}
)";

}  // namespace engine::render
