#include "render/Shaders.h"

namespace render::shaders {

// Lit per vertex: one sun and a sky/ground ambient vary slowly over these shapes, and a
// software rasteriser then spends almost nothing per pixel. Every program below ends by laying
// `uVeil` over its colour: the dimming of a shown panel (see Veil in DrawList.h), zero otherwise.
const char* const kMeshVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
layout(location = 7) in vec3 iNormal0;
layout(location = 8) in vec3 iNormal1;
layout(location = 9) in vec3 iNormal2;
layout(location = 10) in vec4 iColor;
layout(location = 11) in vec4 iUvTransform;
uniform mat4 uViewProj;
uniform vec3 uLightDir;
out vec2 vUv;
out vec4 vColor;
void main() {
  mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
  vec3 n = normalize(mat3(iNormal0, iNormal1, iNormal2) * aNormal);
  float sun = max(dot(n, uLightDir), 0.0);
  vec3 ambient = mix(vec3(0.34, 0.32, 0.34), vec3(0.52, 0.54, 0.60), 0.5 + 0.5 * n.y);
  vColor = vec4(iColor.rgb * (ambient + vec3(0.58, 0.55, 0.50) * sun), iColor.a);
  vUv = aUv * iUvTransform.xy + iUvTransform.zw;
  gl_Position = uViewProj * (model * vec4(aPosition, 1.0));
}
)";

// Compiled twice: with TEXTURED defined for textured materials, without it for plain colours (a
// texture fetch per fragment is a large part of a software rasteriser's cost).
const char* const kMeshFragment = R"(
precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform vec4 uVeil;
out vec4 outColor;
void main() {
#ifdef TEXTURED
  outColor = texture(uTexture, vUv) * vColor;
#else
  outColor = vColor;
#endif
  outColor.rgb = mix(outColor.rgb, uVeil.rgb, uVeil.a);
}
)";

// Models: lit per vertex like the built-in meshes. A skinned instance finds its joints' matrices
// in a float texture (three texels a joint: the rows of its world matrix), from the texel its
// instance data names, so a whole crowd is one draw.
const char* const kModelVertex = R"(
precision highp float;
precision highp int;
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aTeam;
#ifdef SKINNED
layout(location = 4) in vec4 aJoints;
layout(location = 5) in vec4 aWeights;
layout(location = 6) in vec4 iTint;
layout(location = 7) in float iBase;
uniform highp sampler2D uJoints;
vec4 texel(int i) { return texelFetch(uJoints, ivec2(i % 1024, i / 1024), 0); }
#else
layout(location = 6) in vec4 iModel0;
layout(location = 7) in vec4 iModel1;
layout(location = 8) in vec4 iModel2;
layout(location = 9) in vec4 iModel3;
layout(location = 10) in vec3 iNormal0;
layout(location = 11) in vec3 iNormal1;
layout(location = 12) in vec3 iNormal2;
layout(location = 13) in vec4 iTint;
#endif
uniform mat4 uViewProj;
uniform vec3 uLightDir;
out vec4 vColor;
void main() {
#ifdef SKINNED
  int base = int(iBase + 0.5);
  vec4 r0 = vec4(0.0), r1 = vec4(0.0), r2 = vec4(0.0);
  for (int k = 0; k < 4; ++k) {
    float w = aWeights[k];
    if (w <= 0.0) continue;
    int at = base + int(aJoints[k] + 0.5) * 3;
    r0 += w * texel(at);
    r1 += w * texel(at + 1);
    r2 += w * texel(at + 2);
  }
  vec4 p = vec4(aPosition, 1.0);
  vec3 world = vec3(dot(r0, p), dot(r1, p), dot(r2, p));
  vec3 n = normalize(vec3(dot(r0.xyz, aNormal), dot(r1.xyz, aNormal), dot(r2.xyz, aNormal)));
#else
  vec3 world = (mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPosition, 1.0)).xyz;
  vec3 n = normalize(mat3(iNormal0, iNormal1, iNormal2) * aNormal);
#endif
  float sun = max(dot(n, uLightDir), 0.0);
  vec3 ambient = mix(vec3(0.34, 0.32, 0.34), vec3(0.52, 0.54, 0.60), 0.5 + 0.5 * n.y);
  vec3 albedo = aColor.rgb * mix(vec3(1.0), iTint.rgb, aTeam);
  vColor = vec4(albedo * (ambient + vec3(0.58, 0.55, 0.50) * sun), 1.0);
  gl_Position = uViewProj * vec4(world, 1.0);
}
)";

const char* const kModelFragment = R"(#version 300 es
precision mediump float;
in vec4 vColor;
uniform vec4 uVeil;
out vec4 outColor;
void main() { outColor = vec4(mix(vColor.rgb, uVeil.rgb, uVeil.a), vColor.a); }
)";

// Sprites come in four kinds, each compiled on its own (SPRITE_KIND 0-3 defined before this
// text): a software rasteriser runs every branch of a shader for every pixel, so one program
// holding all four would pay for the dearest on every smoke puff and shadow.
//   0 a particle facing the camera, 1 a blob shadow on the floor, 2 a ring on the floor (param:
//   thickness), 3 the shade outside a clear disc on the floor (param: the disc's radius).
const char* const kSpriteVertex = R"(
layout(location = 0) in vec3 aCorner;  // kind 3: a direction, and 0 for the disc's ring or 1 for the edge
layout(location = 1) in vec4 iPositionSize;
layout(location = 2) in vec4 iColor;
layout(location = 4) in float iParam;
uniform mat4 uViewProj;
uniform vec3 uRight;
uniform vec3 uUp;
out vec2 vCorner;
out vec4 vColor;
out float vParam;
// The shade is drawn as a band from just inside the disc's edge out to the square's edge, so
// the clear disc (most of the view) costs no pixels. The band starts this far (in half sides)
// inside the edge, well beyond the few pixels of its soft rim.
const float kShadeMargin = 0.03;
void main() {
#if SPRITE_KIND == 3
  vec2 corner = aCorner.z < 0.5 ? aCorner.xy * max(iParam - kShadeMargin, 0.0)
                                : aCorner.xy / max(abs(aCorner.x), abs(aCorner.y));
#else
  vec2 corner = aCorner.xy;
#endif
#if SPRITE_KIND == 0
  vec3 u = uRight;
  vec3 v = uUp;
#else
  vec3 u = vec3(1.0, 0.0, 0.0);
  vec3 v = vec3(0.0, 0.0, 1.0);
#endif
  vec3 p = iPositionSize.xyz + (u * corner.x + v * corner.y) * (0.5 * iPositionSize.w);
  vCorner = corner;
  vColor = iColor;
  vParam = iParam;
  gl_Position = uViewProj * vec4(p, 1.0);
}
)";

const char* const kSpriteFragment = R"(
precision mediump float;
in vec2 vCorner;
in vec4 vColor;
in float vParam;
uniform vec4 uVeil;
out vec4 outColor;
void main() {
  float r = length(vCorner);
  float a;
  vec3 rgb = vColor.rgb;
#if SPRITE_KIND == 3
  // Shade beyond a disc of radius vParam, with a faint light rim at its edge.
  float w = max(fwidth(r) * 1.5, 1e-4);
  float rim = 1.0 - smoothstep(w, 3.0 * w, abs(r - vParam));
  a = max(smoothstep(vParam - w, vParam + w, r), rim * 0.6);
  rgb = mix(rgb, vec3(1.0), rim);
#elif SPRITE_KIND == 2
  // A ring vParam thick at the edge of the square's inner circle.
  float w = max(fwidth(r), 1e-4);
  a = 1.0 - smoothstep(vParam * 0.5 - w, vParam * 0.5 + w, abs(r - (1.0 - vParam * 0.5)));
#elif SPRITE_KIND == 1
  a = 1.0 - smoothstep(0.35, 1.0, r);
#else
  a = 1.0 - smoothstep(0.45, 1.0, r);
  rgb = mix(rgb, vec3(1.0), 0.3 * (1.0 - r * r));
#endif
  a *= vColor.a;
  if (a < 0.004) discard;
  outColor = vec4(mix(rgb, uVeil.rgb, uVeil.a), a);
}
)";

// The sky behind everything: drawn after the opaque meshes at the far plane, so only the pixels
// they left uncovered are shaded.
const char* const kSkyVertex = R"(#version 300 es
layout(location = 0) in vec2 aCorner;
uniform vec3 uBottom;
uniform vec3 uTop;
out vec3 vColor;
void main() {
  vColor = mix(uBottom, uTop, aCorner.y * 0.5 + 0.5);
  gl_Position = vec4(aCorner, 1.0, 1.0);
}
)";

const char* const kSkyFragment = R"(#version 300 es
precision mediump float;
in vec3 vColor;
uniform vec4 uVeil;
out vec4 outColor;
void main() { outColor = vec4(mix(vColor, uVeil.rgb, uVeil.a), 1.0); }
)";

const char* const kUiVertex = R"(#version 300 es
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aParams;
uniform vec2 uScreen;  // size
uniform vec2 uOrigin;  // bottom-left corner
out vec2 vUv;
out vec4 vColor;
out vec4 vParams;
void main() {
  vUv = aUv;
  vColor = aColor;
  vParams = aParams;
  gl_Position = vec4((aPosition - uOrigin) / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Modes, each compiled on its own (UI_MODE 0-3 defined before this text, for the reason the
// sprites are): 0 distance-field text (params: mode, weight, outline), 1 rounded rectangle
// (params: mode, half width, half height, radius; uv = pixels from the centre), 2 a "no" sign
// (params: mode, radius, thickness; uv = pixels from the centre), 3 an arc of a ring, clockwise
// from the top (params: mode, radius, thickness, share of the full turn; uv = pixels from the
// centre).
const char* const kUiFragment = R"(
precision mediump float;
in vec2 vUv;
in vec4 vColor;
in vec4 vParams;
uniform sampler2D uFont;
uniform float uEdge;
uniform vec4 uVeil;
out vec4 outColor;
void main() {
#if UI_MODE == 0
  float d = texture(uFont, vUv).r;
  float w = max(fwidth(d) * 0.7, 0.004);
  float edge = uEdge - vParams.y;
  float fill = smoothstep(edge - w, edge + w, d);
  float outline = smoothstep(edge - vParams.z - w, edge - vParams.z + w, d);
  // A near-black rim: a red "50" must not read as a red member on the floor behind it.
  vec3 rgb = mix(vColor.rgb * 0.06, vColor.rgb, fill);
  float a = vColor.a * max(fill, outline * 0.85);
  if (a < 0.004) discard;
  outColor = vec4(rgb, a);
#elif UI_MODE == 3
  float r = length(vUv);
  float ring = abs(r - vParams.y) - vParams.z * 0.5;
  float turn = fract(atan(vUv.x, vUv.y) / 6.2831853 + 1.0);
  float a = vColor.a * clamp(0.5 - ring, 0.0, 1.0) * step(turn, vParams.w);
  if (a < 0.004) discard;
  outColor = vec4(vColor.rgb, a);
#elif UI_MODE == 2
  // "No": a ring of radius params.y and thickness params.z with a bar across it.
  float r = length(vUv);
  float ring = abs(r - vParams.y) - vParams.z * 0.5;
  float bar = max(abs(dot(vUv, vec2(0.70710678))) - vParams.z * 0.5, r - vParams.y);
  float a = vColor.a * clamp(0.5 - min(ring, bar), 0.0, 1.0);
  if (a < 0.004) discard;
  outColor = vec4(vColor.rgb, a);
#else
  vec2 q = abs(vUv) - vParams.yz + vParams.w;
  float dist = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - vParams.w;
  float a = vColor.a * clamp(0.5 - dist, 0.0, 1.0);
  if (a < 0.004) discard;
  outColor = vec4(vColor.rgb, a);
#endif
  outColor.rgb = mix(outColor.rgb, uVeil.rgb, uVeil.a);
}
)";

}  // namespace render::shaders
