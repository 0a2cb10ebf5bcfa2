// The renderer's shaders. Each body is written for both "#version 330 core" and "#version 300 es";
// the header line is put in front when the shader is compiled.
#pragma once

namespace platform::render::shaders {

// A `#version` line must come before all else in a shader but blanks and comments, so this goes in
// front of `kLighting` as well as the bodies. Version 330 core already allows the `layout(location
// = ...)` that the vertex inputs use. The values between the two stages carry no location and are
// matched by name, so a `v_` name or type changed in a vertex body has to change in its fragment
// body too.
inline constexpr const char* kHeaderDesktop = "#version 330 core\n";
// ES gives fragment shaders no default precision for `float`, and no shader one for
// `sampler2DArray`, so without these two lines `kMeshFragment` would not compile. `highp` also
// matters for linking: a uniform used in both stages must have the same precision in each, and
// vertex shaders default to `highp`. The ball shaders share `u_view_projection` and `u_eye` in
// this way.
inline constexpr const char* kHeaderEs = "#version 300 es\nprecision highp float;\nprecision mediump sampler2DArray;\n";

// Meshes: instanced, a toon-banded sun, ambient light and a rim, paint laid over the colour.
inline constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 i_m0;
layout(location = 4) in vec4 i_m1;
layout(location = 5) in vec4 i_m2;
layout(location = 6) in vec4 i_m3;
layout(location = 7) in vec4 i_color;
layout(location = 8) in vec2 i_extra;  // x: paint layer or -1, y: 1 for unlit, plus 2 for outlined
uniform mat4 u_view_projection;
out vec3 v_normal;
out vec3 v_world;
out vec2 v_uv;
flat out vec4 v_color;
flat out float v_layer;
flat out float v_unlit;
void main() {
  mat4 model = mat4(i_m0, i_m1, i_m2, i_m3);
  vec4 world = model * vec4(a_position, 1.0);
  // Dividing by the squared axis lengths gives the inverse transpose of a rotation and a scale.
  vec3 s2 = vec3(dot(i_m0.xyz, i_m0.xyz), dot(i_m1.xyz, i_m1.xyz), dot(i_m2.xyz, i_m2.xyz));
  v_normal = mat3(model) * (a_normal / max(s2, vec3(1e-8)));
  v_world = world.xyz;
  v_uv = a_uv;
  v_color = i_color;
  v_layer = i_extra.x;
  v_unlit = i_extra.y;
  gl_Position = u_view_projection * world;
}
)";

// Boxes whose vertices were placed in the world on the CPU: the same outputs as kMeshVertex.
inline constexpr const char* kBatchVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 7) in vec4 a_color;
layout(location = 8) in vec2 a_extra;  // x: paint layer or -1, y: 1 for unlit, plus 2 for outlined
uniform mat4 u_view_projection;
out vec3 v_normal;
out vec3 v_world;
out vec2 v_uv;
flat out vec4 v_color;
flat out float v_layer;
flat out float v_unlit;
void main() {
  v_normal = a_normal;
  v_world = a_position;
  v_uv = a_uv;
  v_color = a_color;
  v_layer = a_extra.x;
  v_unlit = a_extra.y;
  gl_Position = u_view_projection * vec4(a_position, 1.0);
}
)";

// The lighting that meshes and round impostors share, put in front of both fragment shaders.
inline constexpr const char* kLighting = R"(
uniform vec3 u_light_direction;
uniform vec3 u_light_color;
uniform vec3 u_ambient;
uniform vec3 u_eye;
vec4 shade(vec4 albedo, vec3 normal, vec3 world, float unlit) {
  if (unlit > 0.5) return albedo;
  vec3 n = normalize(normal);
  float lambert = max(dot(n, -u_light_direction), 0.0);
  // Two soft bands read better on a small screen than a smooth gradient.
  float band = 0.55 * smoothstep(0.0, 0.06, lambert) + 0.45 * smoothstep(0.42, 0.5, lambert);
  vec3 to_eye = normalize(u_eye - world);
  float rim = pow(1.0 - max(dot(n, to_eye), 0.0), 3.0) * 0.3;
  vec3 lit = albedo.rgb * (u_ambient + u_light_color * band) + vec3(rim);
  return vec4(min(lit, vec3(1.0)), albedo.a);
}
)";

// Needs `kLighting` between the header and itself, for `shade`. The local `float shade` hides that
// function inside the paint block, so the final call has to stay outside it. `v_unlit` packs two
// flags: 3 is above 1.5, so outlined, and `mod(3.0, 2.0)` leaves 1, unlit. Under full cover a
// fifth of the surface's own colour stays, and the paint is scaled by 0.55 on black up to 1.05 on
// white, hence the `min`. For the edges, a `v_uv.x` of 0.34 gives `fract(1.02)`, 0.02 from a
// border, which lies in the 0.022 groove.
inline constexpr const char* kMeshFragment = R"(
in vec3 v_normal;
in vec3 v_world;
in vec2 v_uv;
flat in vec4 v_color;
flat in float v_layer;
flat in float v_unlit;
uniform sampler2DArray u_paint;
uniform float u_box_edges;  // 1 where the meshes are boxes: their faces' edges show as a groove
out vec4 o_color;
void main() {
  vec4 albedo = v_color;
  if (v_layer >= 0.0) {
    // Texels are painted all or not at all, on a clear (0, 0, 0, 0) ground, so the filtered value
    // is colour times cover: dividing gives the colour back, and a threshold on the cover, as wide
    // as a pixel, draws the splat's edge as a smooth curve instead of texel steps.
    vec4 paint = texture(u_paint, vec3(v_uv, v_layer));
    float w = clamp(fwidth(paint.a) * 0.75, 0.02, 0.25);
    float cover = smoothstep(0.45 - w, 0.45 + w, paint.a);
    // Paint is a glaze: it keeps some of the surface's own colour and its light and dark, so that
    // a checker floor still reads as tiles under it.
    vec3 own = albedo.rgb;
    float shade = dot(own, vec3(0.2126, 0.7152, 0.0722));
    vec3 glaze = paint.rgb / max(paint.a, 0.001) * (0.55 + 0.5 * shade);
    albedo.rgb = mix(own, min(glaze, vec3(1.0)), cover * 0.8);
  }
  bool outlined = v_unlit > 1.5;
  if (u_box_edges > 0.5 && (v_layer >= 0.0 || outlined)) {
    // The texture coordinates lay a box's six faces out three by two: near a face's border, a
    // painted box shows a groove and an outlined one a dark line.
    vec2 f = vec2(fract(v_uv.x * 3.0), fract(v_uv.y * 2.0));
    float e = min(min(f.x, 1.0 - f.x), min(f.y, 1.0 - f.y));
    float soft = max(fwidth(e), 0.002);
    if (outlined) albedo.rgb = mix(albedo.rgb, vec3(0.12, 0.14, 0.24), 1.0 - smoothstep(0.06 - soft, 0.06 + soft, e));
    else albedo.rgb *= 1.0 - 0.28 * (1.0 - smoothstep(0.022 - soft, 0.022 + soft, e));
  }
  o_color = shade(albedo, v_normal, v_world, mod(v_unlit, 2.0));
}
)";

// Small unpainted balls: one square facing the eye that covers the ball's outline, and per pixel
// the ray from the eye meets the true sphere, which gives its normal and its depth. Four vertices
// instead of a few dozen, and rounder than any mesh.
inline constexpr const char* kBallVertex = R"(
layout(location = 0) in vec3 a_position;  // a corner of the unit plane: x and z are +-0.5
layout(location = 3) in vec4 i_m0;
layout(location = 4) in vec4 i_m1;
layout(location = 5) in vec4 i_m2;
layout(location = 6) in vec4 i_m3;
layout(location = 7) in vec4 i_color;
layout(location = 8) in vec2 i_extra;  // y: 1 for unlit, plus 2 for outlined
uniform mat4 u_view_projection;
uniform vec3 u_eye;
out vec3 v_world;
flat out vec4 v_sphere;  // centre and radius
flat out vec4 v_color;
flat out float v_unlit;
void main() {
  vec3 centre = i_m3.xyz;
  float radius = 0.5 * length(i_m0.xyz);
  vec3 to_eye = u_eye - centre;
  float d = length(to_eye);
  vec3 f = to_eye / d;
  vec3 up = abs(f.y) > 0.99 ? vec3(1.0, 0.0, 0.0) : vec3(0.0, 1.0, 0.0);
  vec3 r = normalize(cross(up, f));
  vec3 u = cross(f, r);
  // Half the width, in the plane through the centre, of the cone from the eye that touches the ball.
  float s = radius * d / sqrt(max(d * d - radius * radius, 1e-8));
  vec3 world = centre + (r * a_position.x + u * a_position.z) * (2.0 * s);
  v_world = world;
  v_sphere = vec4(centre, radius);
  v_color = i_color;
  v_unlit = i_extra.y;
  gl_Position = u_view_projection * vec4(world, 1.0);
}
)";

// `kLighting` must come first: it declares `u_eye` and `shade`. `v_world` lies on the flat square
// and only aims the ray. With the eye 10 from the centre of a ball of radius 1, the middle ray has
// `along` = -10 and `h` = 1, so the hit is at 10 - 1 = 9, the near side. A negative `h` means the
// ray misses, as at the square's corners. Writing `gl_FragDepth` lets balls cut into other shapes
// as spheres; otherwise the square's own depth would count. `rim` runs from 0 in the middle to 1
// at the silhouette, and its outline is laid on after `shade`, so unlit balls get it too.
inline constexpr const char* kBallFragment = R"(
in vec3 v_world;
flat in vec4 v_sphere;
flat in vec4 v_color;
flat in float v_unlit;
uniform mat4 u_view_projection;
out vec4 o_color;
void main() {
  vec3 dir = normalize(v_world - u_eye);
  vec3 oc = u_eye - v_sphere.xyz;
  float along = dot(oc, dir);
  // Measured from the centre, so that a far small ball keeps its precision.
  vec3 closest = oc - along * dir;
  float h = v_sphere.w * v_sphere.w - dot(closest, closest);
  if (h < 0.0) discard;
  vec3 p = u_eye + dir * (-along - sqrt(h));
  vec4 clip = u_view_projection * vec4(p, 1.0);
  gl_FragDepth = clamp(clip.z / clip.w * 0.5 + 0.5, 0.0, 1.0);
  o_color = shade(v_color, p - v_sphere.xyz, p, mod(v_unlit, 2.0));
  // A dark outline, as wide as a sixth of the radius, keeps a ball apart from paint of its colour.
  float rim = sqrt(dot(closest, closest)) / v_sphere.w;
  float soft = max(fwidth(rim), 0.01);
  o_color.rgb = mix(o_color.rgb, vec3(0.12, 0.14, 0.24), smoothstep(0.82 - soft, 0.82 + soft, rim));
}
)";

// Soft round shadows lying on the ground.
inline constexpr const char* kShadowVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 3) in vec4 i_shadow;  // centre xyz, radius
layout(location = 4) in vec4 i_extra;   // x: strength
uniform mat4 u_view_projection;
out vec2 v_local;
out float v_strength;
void main() {
  v_local = a_position.xz * 2.0;
  v_strength = i_extra.x;
  vec3 world = i_shadow.xyz + vec3(a_position.x, 0.0, a_position.z) * (2.0 * i_shadow.w);
  gl_Position = u_view_projection * vec4(world, 1.0);
}
)";

// `v_local` spans -1 to 1 across the square, so `d` is 1 at the shadow's radius and about 1.41 in
// the corners, where alpha is 0 and the square's shape stays hidden. Strength is full up to a
// quarter of the radius, then fades: at `d` = 0.625, halfway, alpha is half of `v_strength`. The
// colour is not multiplied by alpha, so it counts on blending that weighs it by source alpha.
inline constexpr const char* kShadowFragment = R"(
in vec2 v_local;
in float v_strength;
out vec4 o_color;
void main() {
  float d = length(v_local);
  float a = v_strength * (1.0 - smoothstep(0.25, 1.0, d));
  o_color = vec4(0.05, 0.05, 0.12, a);
}
)";

// Interface quads in screen pixels.
inline constexpr const char* kUiVertex = R"(
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform vec2 u_screen;
out vec2 v_uv;
out vec4 v_color;
void main() {
  v_uv = a_uv;
  v_color = a_color;
  gl_Position = vec4(a_position / u_screen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Texel and vertex colour are multiplied in all four channels, so a white opaque texel gives the
// plain vertex colour, and a vertex alpha of 0.5 halves the texel's alpha. `v_color` is not `flat`
// here, unlike in the mesh shaders: corners of different colours blend into a gradient across the
// quad.
inline constexpr const char* kUiFragment = R"(
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_texture;
out vec4 o_color;
void main() { o_color = texture(u_texture, v_uv) * v_color; }
)";

// The interface from the atlas: each vertex says where its image lies. Page -1 is a solid colour,
// 0 an image of its own on unit 0, and 1 to 8 the layer `v_page.y` of the texture array on that
// unit, where the image fills `v_scale` of the layer from its top left. The uv is clamped to the
// image, whose edge is copied once beyond it in the layer: with that, linear filtering reads the
// same texels and weights as it does from the image's own texture clamped at its edge.
//
// The fragment shader is built for the units a call uses (UNITS arrays, SINGLE for unit 0), put in
// front as defines: a software rasteriser runs every branch of it for every pixel, so branches for
// units that hold nothing would only cost.
inline constexpr int kUiAtlasUnits = 8;
inline constexpr const char* kUiAtlasVertex = R"(
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec2 a_page;
layout(location = 4) in vec2 a_scale;
uniform vec2 u_screen;
out vec2 v_uv;
out vec4 v_color;
flat out vec2 v_page;
flat out vec2 v_scale;
void main() {
  v_uv = a_uv;
  v_color = a_color;
  v_page = a_page;
  v_scale = a_scale;
  gl_Position = vec4(a_position / u_screen * 2.0 - 1.0, 0.0, 1.0);
}
)";

inline constexpr const char* kUiAtlasFragment = R"(
in vec2 v_uv;
in vec4 v_color;
flat in vec2 v_page;
flat in vec2 v_scale;
#if SINGLE
uniform sampler2D u_texture;
#endif
#if UNITS >= 1
uniform sampler2DArray u_atlas1;
#endif
#if UNITS >= 2
uniform sampler2DArray u_atlas2;
#endif
#if UNITS >= 3
uniform sampler2DArray u_atlas3;
#endif
#if UNITS >= 4
uniform sampler2DArray u_atlas4;
#endif
#if UNITS >= 5
uniform sampler2DArray u_atlas5;
#endif
#if UNITS >= 6
uniform sampler2DArray u_atlas6;
#endif
#if UNITS >= 7
uniform sampler2DArray u_atlas7;
#endif
#if UNITS >= 8
uniform sampler2DArray u_atlas8;
#endif
out vec4 o_color;
#if UNITS >= 1
vec4 from_atlas(int unit, vec3 at) {
#if UNITS >= 8
  if (unit == 8) return texture(u_atlas8, at);
#endif
#if UNITS >= 7
  if (unit == 7) return texture(u_atlas7, at);
#endif
#if UNITS >= 6
  if (unit == 6) return texture(u_atlas6, at);
#endif
#if UNITS >= 5
  if (unit == 5) return texture(u_atlas5, at);
#endif
#if UNITS >= 4
  if (unit == 4) return texture(u_atlas4, at);
#endif
#if UNITS >= 3
  if (unit == 3) return texture(u_atlas3, at);
#endif
#if UNITS >= 2
  if (unit == 2) return texture(u_atlas2, at);
#endif
  return texture(u_atlas1, at);
}
#endif
void main() {
  int unit = int(v_page.x + 1.5) - 1;
  vec4 t = vec4(1.0);
#if SINGLE
  if (unit == 0) t = texture(u_texture, v_uv);
#endif
#if UNITS >= 1
  if (unit > 0) t = from_atlas(unit, vec3(clamp(v_uv, 0.0, 1.0) * v_scale, v_page.y));
#endif
  o_color = t * v_color;
}
)";

}  // namespace platform::render::shaders
