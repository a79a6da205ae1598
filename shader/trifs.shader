#version 410 core

in vec3 worldPosition;
in vec3 worldNormal;

uniform vec3 color;
uniform vec3 lightPosition;

out vec4 fragColor;

void main()
{
    // Lambert term with a floor, so faces turned away from the light stay visible.
    vec3 toLight = normalize(lightPosition - worldPosition);
    float diffuse = max(dot(normalize(worldNormal), toLight), 0.0);
    fragColor = vec4(color * (0.25 + 0.75 * diffuse), 1.0);
}
