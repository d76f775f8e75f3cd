// Per-pixel Blinn-Phong: textured and tinted as "basic", lit by one directional light whose
// direction (u_lightPosition) and colour (u_lightDiffuse) are in eye space, plus a little
// ambient light so faces turned away stay readable.
#ifdef GL_ES
#undef precision
#undef lowp
#undef mediump
#undef highp
#endif

#ifdef VERTEX_SHADER
uniform mat4 u_modelViewProjectionMatrix;
uniform mat4 u_modelViewMatrix;
uniform mat4 u_modelNormalMatrix;
attribute vec4 vs_position;
attribute vec2 vs_texCoord;
attribute vec3 vs_normal;
varying vec2 v_texCoord;
varying vec3 v_normal;
varying vec3 v_eyePosition;

void main()
{
    v_texCoord = vs_texCoord;
    v_normal = (u_modelNormalMatrix * vec4(vs_normal, 0.0)).xyz;
    v_eyePosition = (u_modelViewMatrix * vs_position).xyz;
    gl_Position = u_modelViewProjectionMatrix * vs_position;
}
#endif

#ifdef PIXEL_SHADER
#ifdef GL_ES
precision mediump float;
#endif
uniform vec4 u_modelColour;
uniform vec3 u_lightPosition;
uniform vec4 u_lightDiffuse;
uniform sampler2D s_diffuseTexture;
varying vec2 v_texCoord;
varying vec3 v_normal;
varying vec3 v_eyePosition;

void main()
{
    // Without a normal array the attribute reads as zero; face the viewer then.
    vec3 normal = dot(v_normal, v_normal) > 1.0e-8 ? normalize(v_normal) : vec3(0.0, 0.0, 1.0);
    vec3 light = normalize(u_lightPosition);
    vec3 view = dot(v_eyePosition, v_eyePosition) > 1.0e-8 ? normalize(-v_eyePosition) : vec3(0.0, 0.0, 1.0);
    float diffuse = max(dot(normal, light), 0.0);
    float specular = diffuse > 0.0 ? pow(max(dot(normal, normalize(light + view)), 0.0), 32.0) : 0.0;

    vec4 base = texture2D(s_diffuseTexture, v_texCoord) * u_modelColour;
    vec3 lit = base.rgb * (0.25 + 0.75 * diffuse * u_lightDiffuse.rgb) + 0.3 * specular * u_lightDiffuse.rgb;
    gl_FragColor = vec4(lit, base.a);
}
#endif
