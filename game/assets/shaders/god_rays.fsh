#version 450 core
// Light shafts fanning down from a point above the top centre, slowly moving with the clock
// (iGlobalTime, in seconds): warm white, their alpha fading towards the bottom of the picture
// (iResolution, in pixels). The surface they are drawn on blends alpha by alpha again, so the
// alpha given is the square root of the one meant.
layout(std140, binding = 14) uniform PsGlobals { vec2 iResolution; float iGlobalTime; };
layout(location = 0) in vec4 v_colour;
layout(location = 1) in vec2 v_uv;
layout(location = 0) out vec4 o_colour;
float Shafts(float angle, float t) {
    float a = 0.5 + 0.5 * sin(angle * 23.0 + t * 0.7);
    float b = 0.5 + 0.5 * sin(angle * 41.0 - t * 1.1);
    float c = 0.5 + 0.5 * sin(angle * 13.0 + t * 0.3);
    return pow(a * b, 2.0) * 0.7 + c * 0.3;
}
void main() {
    vec2 size = max(iResolution, vec2(1.0));
    vec2 p = gl_FragCoord.xy / size;
    vec2 from = vec2(0.5, -0.25);
    vec2 d = p - from;
    float shafts = Shafts(atan(d.x, d.y), iGlobalTime);
    float fade = clamp(1.0 - p.y, 0.0, 1.0);
    o_colour = vec4(1.0, 0.95, 0.8, sqrt(clamp(shafts * fade * fade * 0.6, 0.0, 1.0)));
}
