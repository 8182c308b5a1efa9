#version 330 core

// Translucent preview of a trap and its area sphere, in the preview colour:
// light blue where the trap can be placed, red where it is blocked. A blocked
// preview is also striped diagonally, so the state reads without colour.

in vec3 worldNormal;
in vec3 worldPosition;

uniform vec3 lightPosition;  // world space
uniform vec3 cameraPosition; // world space
uniform vec3 gamma;          // 1 / gamma setting per channel
uniform vec4 inColor;        // preview colour; alpha 0.5 for the trap, 0.1 for its area

out vec4 fragmentColor;

const float stripeWidth = 10.0;   // window pixels
const float stripeDarkness = 0.15;
const float rimAlphaBoost = 2.5;  // the sphere's outline is more opaque than its middle

// The blocked colour is red, the placeable one light blue.
bool blocked()
{
    return inColor.r > inColor.b;
}

float diagonalStripe()
{
    return mod(floor((gl_FragCoord.x + gl_FragCoord.y) / stripeWidth), 2.0);
}

void main()
{
    vec3 normal = normalize(worldNormal);
    if (!gl_FrontFacing)
        normal = -normal;
    vec3 toLight = normalize(lightPosition - worldPosition);
    vec3 toEye = normalize(cameraPosition - worldPosition);

    float shade = 0.55 + 0.45 * max(dot(normal, toLight), 0.0);
    float rim = pow(1.0 - abs(dot(normal, toEye)), 2.0);
    vec3 colour = inColor.rgb * pow(vec3(shade), gamma);
    float alpha = inColor.a * (1.0 + rimAlphaBoost * rim);

    if (blocked() && diagonalStripe() > 0.5) {
        colour *= stripeDarkness;
        alpha = max(alpha * 2.0, 0.35);
    }
    fragmentColor = vec4(colour, clamp(alpha, 0.0, 1.0));
}
