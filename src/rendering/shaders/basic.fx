// Textured geometry tinted by the model colour: texture x u_modelColour, alpha included.
// One file holds both stages; the renderer compiles it once with VERTEX_SHADER and once with
// PIXEL_SHADER defined, after a prelude that empties the precision words for desktop GLSL.
// On OpenGL ES the fragment stage needs a default float precision, so the words come back.
#ifdef GL_ES
#undef precision
#undef lowp
#undef mediump
#undef highp
#endif

#ifdef VERTEX_SHADER
uniform mat4 u_modelViewProjectionMatrix;
attribute vec4 vs_position;
attribute vec2 vs_texCoord;
varying vec2 v_texCoord;

void main()
{
    v_texCoord = vs_texCoord;
    gl_Position = u_modelViewProjectionMatrix * vs_position;
}
#endif

#ifdef PIXEL_SHADER
#ifdef GL_ES
precision mediump float;
#endif
uniform vec4 u_modelColour;
uniform sampler2D s_diffuseTexture;
varying vec2 v_texCoord;

void main()
{
    gl_FragColor = texture2D(s_diffuseTexture, v_texCoord) * u_modelColour;
}
#endif
