// Font pages: the colour comes from u_modelColour, the coverage from the texture. Coverage is
// the texel's alpha times its brightest channel, so white glyphs on a transparent page and
// grey-scale pages without alpha both work.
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
    vec4 texel = texture2D(s_diffuseTexture, v_texCoord);
    float coverage = texel.a * max(texel.r, max(texel.g, texel.b));
    gl_FragColor = vec4(u_modelColour.rgb, u_modelColour.a * coverage);
}
#endif
