// Squares gathered into one draw (CCSquareBatch.h): the positions arrive in clip space and each
// square's colour with its vertices. The colour is flat where the driver allows it, so that each
// fragment gets the square's colour exactly, as "basic" gives it from its uniform.
#ifdef GL_EXT_gpu_shader4
#extension GL_EXT_gpu_shader4 : enable
#define SQUARE_COLOUR flat varying
#else
#define SQUARE_COLOUR varying
#endif
#ifdef GL_ES
#undef precision
#undef lowp
#undef mediump
#undef highp
#endif

#ifdef VERTEX_SHADER
attribute vec4 vs_position;
attribute vec2 vs_texCoord;
attribute vec4 vs_colour;
varying vec2 v_texCoord;
SQUARE_COLOUR vec4 v_colour;

void main()
{
    v_texCoord = vs_texCoord;
    v_colour = vs_colour;
    gl_Position = vs_position;
}
#endif

#ifdef PIXEL_SHADER
#ifdef GL_ES
precision mediump float;
#endif
uniform sampler2D s_diffuseTexture;
varying vec2 v_texCoord;
SQUARE_COLOUR vec4 v_colour;

void main()
{
    gl_FragColor = texture2D(s_diffuseTexture, v_texCoord) * v_colour;
}
#endif
