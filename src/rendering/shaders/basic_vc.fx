// As "basic", also multiplied by the per-vertex colour (vs_colour).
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
attribute vec4 vs_colour;
varying vec2 v_texCoord;
varying vec4 v_colour;

void main()
{
    v_texCoord = vs_texCoord;
    v_colour = vs_colour;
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
varying vec4 v_colour;

void main()
{
    gl_FragColor = texture2D(s_diffuseTexture, v_texCoord) * u_modelColour * v_colour;
}
#endif
