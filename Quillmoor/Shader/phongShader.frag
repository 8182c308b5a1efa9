#version 330 core

// Lit pass: textured Blinn-Phong from the one fixed light, with a sky/ground
// ambient term, filtered shadow-map lookups and gamma correction.
// Texture units: 0 the model's material texture (sRGB, arrives linear),
// 1 the shadow map's depth texture (compare mode).

in vec3 worldPosition;
in vec3 worldNormal;
in vec2 uv;
in vec4 shadowCoord;

uniform sampler2D textureSampler;  // unit 0, the sampler's default
uniform sampler2DShadow shadowMap; // unit 1
uniform vec3 lightPosition;        // world space
uniform vec3 cameraPosition;       // world space
uniform vec3 gamma;                // 1 / gamma setting per channel
uniform vec4 inColor;              // highlight colour of the object (black for none)
uniform vec3 color;                // tint, red while an enemy is hit (black for none)
uniform float bias;                // depth bias of the shadow comparison

out vec4 fragmentColor;

const vec3 lightColor = vec3(1.0, 0.95, 0.87);
const vec3 skyAmbient = vec3(0.24, 0.27, 0.36);
const vec3 groundAmbient = vec3(0.16, 0.14, 0.13);
const float shininess = 32.0;
const float specularStrength = 0.3;
const float tintStrength = 0.6;    // share of the tint in the final colour
const float highlightGlow = 0.35;  // rim glow of the highlight colour

float maxComponent(vec3 v)
{
    return max(v.r, max(v.g, v.b));
}

// 1 where the light reaches the fragment, 0 in full shadow. Five taps of the
// hardware-filtered comparison soften the edge. Outside the light's box
// nothing is known, so the fragment counts as lit.
float lightVisibility(float cosLight)
{
    vec3 coord = shadowCoord.xyz / shadowCoord.w;
    if (any(lessThan(coord, vec3(0.0))) || any(greaterThan(coord, vec3(1.0))))
        return 1.0;
    // A little bias of our own against acne on surfaces that cast into the
    // map with their front faces (the player), more at grazing angles.
    float tangent = sqrt(1.0 - cosLight * cosLight) / max(cosLight, 0.05);
    float slopeBias = clamp(0.0002 + 0.0005 * tangent, 0.0, 0.003);
    float reference = coord.z - bias - slopeBias;
    vec2 texel = 1.0 / vec2(textureSize(shadowMap, 0));
    float lit = texture(shadowMap, vec3(coord.xy, reference));
    lit += texture(shadowMap, vec3(coord.xy + vec2(-1.5, -1.5) * texel, reference));
    lit += texture(shadowMap, vec3(coord.xy + vec2( 1.5, -1.5) * texel, reference));
    lit += texture(shadowMap, vec3(coord.xy + vec2(-1.5,  1.5) * texel, reference));
    lit += texture(shadowMap, vec3(coord.xy + vec2( 1.5,  1.5) * texel, reference));
    return lit / 5.0;
}

void main()
{
    vec3 normal = normalize(worldNormal);
    if (!gl_FrontFacing)
        normal = -normal;
    vec3 toLight = normalize(lightPosition - worldPosition);
    vec3 toEye = normalize(cameraPosition - worldPosition);
    vec3 halfway = normalize(toLight + toEye);

    vec3 albedo = texture(textureSampler, uv).rgb;

    float cosLight = dot(normal, toLight);
    float diffuse = max(cosLight, 0.0);
    float specular = diffuse > 0.0 ? pow(max(dot(normal, halfway), 0.0), shininess) : 0.0;
    float visibility = diffuse > 0.0 ? lightVisibility(cosLight) : 0.0;

    vec3 ambient = mix(groundAmbient, skyAmbient, normal.y * 0.5 + 0.5);
    float rim = pow(1.0 - max(dot(normal, toEye), 0.0), 2.0);
    vec3 linear = ambient * albedo
                + visibility * lightColor * (diffuse * albedo + specular * specularStrength)
                + highlightGlow * rim * inColor.rgb;
    vec3 display = pow(linear, gamma);
    // The tint is laid over the finished colour, so that a hit enemy reads
    // clearly red in light and in shadow alike.
    display = mix(display, color, tintStrength * maxComponent(color));

    fragmentColor = vec4(display, 1.0);
}
