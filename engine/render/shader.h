#pragma once
// ShaderProgram: one linked GLSL 330 core program with cached uniform locations, and the
// renderer's built-in programs (lit meshes; unlit coloured/textured quads for UI, text, sprites,
// lines and particles; the gradient sky behind everything).
#include "engine/render/gl.h"

#include <string>
#include <unordered_map>

namespace engine::render {

class ShaderProgram {
public:
    ShaderProgram() = default;
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    // Compiles and links; false (and the GL info log in the error log) on failure.
    bool Build(const char* name, const char* vertexSource, const char* fragmentSource);
    void Use() const { glUseProgram(program_); }
    bool valid() const { return program_ != 0; }
    // -1 for a uniform the program does not have (GL ignores writes to -1).
    GLint Uniform(const char* name);

private:
    GLuint program_ = 0;
    std::string name_;
    std::unordered_map<std::string, GLint> uniforms_;
};

// Vertex attribute slots shared by every program and mesh layout.
enum AttribSlot : GLuint { kAttribPosition = 0, kAttribNormal = 1, kAttribUv = 2, kAttribColor = 3 };

// GLSL sources of the built-in programs.
extern const char* const kLitVertexShader;
extern const char* const kLitFragmentShader;
extern const char* const kUnlitVertexShader;
extern const char* const kUnlitFragmentShader;
extern const char* const kSkyVertexShader;
extern const char* const kSkyFragmentShader;

}  // namespace engine::render
