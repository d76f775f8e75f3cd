#pragma once

#include <memory>

class QOpenGLShaderProgram;

// Uniform slots, looked up in this order for every program (-1 when a program lacks one).
enum CCShaderUniform
{
    UniformModelViewProjectionMatrix = 0, // "u_modelViewProjectionMatrix"
    UniformModelViewMatrix,               // "u_modelViewMatrix"
    UniformModelColour,                   // "u_modelColour"
    UniformModelNormalMatrix,             // "u_modelNormalMatrix"
    UniformLightPosition,                 // "u_lightPosition"
    UniformLightDiffuse,                  // "u_lightDiffuse"
    UniformCameraPosition,                // "u_cameraPosition"
    UniformDiffuseTexture,                // "s_diffuseTexture"
    UniformEnvTexture,                    // "s_envTexture"
    UniformCount
};

extern const char *const CCShaderUniformNames[UniformCount];

// Vertex attribute locations, bound by name before every program is linked.
enum CCAttribute
{
    AttributeVertex = 0,   // "vs_position"
    AttributeTexCoord = 1, // "vs_texCoord"
    AttributeColour = 2,   // "vs_colour"
    AttributeNormal = 3,   // "vs_normal"
};

// Defined with the device renderer, the only code that sees the Qt program class.
struct CCShaderProgramDeleter
{
    void operator()(QOpenGLShaderProgram *program) const;
};

// One linked shader program.
class CCShader
{
public:
    explicit CCShader(const char *name);

    const char *name; // a constant string; not copied
    int uniforms[UniformCount];
    std::unique_ptr<QOpenGLShaderProgram, CCShaderProgramDeleter> program;
    unsigned glProgram = 0; // GL name of the linked program, bound by the portable code
};
