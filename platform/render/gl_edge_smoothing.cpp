#include "platform/render/gl_edge_smoothing.h"

#include "platform/render/gl_compile.h"

#if TILEFALL_GLES_ONLY
#include <GLES3/gl3.h>
#else
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#endif

namespace platform::render {

namespace {

constexpr const char* kHeaderDesktop = "#version 330 core\n";
constexpr const char* kHeaderEs = "#version 300 es\nprecision highp float;\n";

// One triangle that covers the screen, made from the vertex's number alone.
constexpr const char* kVertex = R"(
void main() {
  vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The neighbourhood is read pixel by pixel (texelFetch, the cheapest read on a software
// rasteriser); the search's reads go through textureLod at level 0, since they sit in branches and
// loops where implicit derivatives are undefined. A read half a pixel across an edge takes the mean
// of the two rows (or columns) by the texture's linear filter, so one read compares both sides.
// Pixels away from any edge keep their own colour. The search is short (three steps and a guess):
// a software rasteriser runs it for every pixel of a block that holds one edge pixel.
constexpr const char* kFragment = R"(
uniform mediump sampler2D u_picture;
uniform vec2 u_texel;  // one pixel, in texture coordinates
out vec4 o_color;

// Below this contrast, or this fraction of the brightest neighbour, a pixel is left as it is.
const float kContrastFloor = 0.0625;
const float kContrastShare = 0.25;
// The search along an edge: steps of growing length, and the guess past the last one.
const int kSteps = 3;
const float kStepLength[3] = float[3](1.0, 2.0, 4.0);
const float kPastLastStep = 8.0;

float brightness(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
float brightness_at(vec2 uv) { return brightness(textureLod(u_picture, uv, 0.0).rgb); }

// The picture at a pixel near an edge, blended with its neighbour across the edge; `m` and
// n, s, e, w are the brightness of the pixel and of the four next to it.
vec3 smoothed(ivec2 here, ivec2 up, ivec2 down, ivec2 right, ivec2 left, float m, float n, float s, float e, float w,
              float contrast) {
  vec2 v_uv = (vec2(here) + 0.5) * u_texel;
  float ne = brightness(texelFetch(u_picture, ivec2(right.x, up.y), 0).rgb);
  float nw = brightness(texelFetch(u_picture, ivec2(left.x, up.y), 0).rgb);
  float se = brightness(texelFetch(u_picture, ivec2(right.x, down.y), 0).rgb);
  float sw = brightness(texelFetch(u_picture, ivec2(left.x, down.y), 0).rgb);

  // A lone pixel or a thin line: blend towards the neighbourhood's mean by how much it stands out.
  float mean = (2.0 * (n + s + e + w) + ne + nw + se + sw) / 12.0;
  float lone = smoothstep(0.0, 1.0, clamp(abs(mean - m) / contrast, 0.0, 1.0));
  lone = lone * lone * 0.75;

  // The edge runs along rows when brightness changes most from row to row.
  float across_rows = 2.0 * abs(n + s - 2.0 * m) + abs(ne + se - 2.0 * e) + abs(nw + sw - 2.0 * w);
  float across_columns = 2.0 * abs(e + w - 2.0 * m) + abs(ne + nw - 2.0 * n) + abs(se + sw - 2.0 * s);
  bool along_rows = across_rows >= across_columns;
  float ahead = along_rows ? n : e, behind = along_rows ? s : w;
  float step_across = along_rows ? u_texel.y : u_texel.x;
  float other_side = ahead, gradient = abs(ahead - m);
  if (abs(behind - m) > gradient) {
    step_across = -step_across;
    other_side = behind;
    gradient = abs(behind - m);
  }

  // Follow the edge both ways, half a pixel across, until the brightness there leaves the edge's.
  vec2 on_edge = v_uv;
  vec2 along = along_rows ? vec2(u_texel.x, 0.0) : vec2(0.0, u_texel.y);
  if (along_rows) on_edge.y += 0.5 * step_across;
  else on_edge.x += 0.5 * step_across;
  float edge = 0.5 * (m + other_side);
  float enough = 0.25 * gradient;
  vec2 forth = on_edge, back = on_edge;
  float forth_change = 0.0, back_change = 0.0;
  bool forth_done = false, back_done = false;
  for (int i = 0; i < kSteps && !(forth_done && back_done); ++i) {
    if (!forth_done) {
      forth += along * kStepLength[i];
      forth_change = brightness_at(forth) - edge;
      forth_done = abs(forth_change) >= enough;
    }
    if (!back_done) {
      back -= along * kStepLength[i];
      back_change = brightness_at(back) - edge;
      back_done = abs(back_change) >= enough;
    }
  }
  if (!forth_done) forth += along * kPastLastStep;
  if (!back_done) back -= along * kPastLastStep;
  float to_forth = along_rows ? forth.x - v_uv.x : forth.y - v_uv.y;
  float to_back = along_rows ? v_uv.x - back.x : v_uv.y - back.y;
  bool forth_nearer = to_forth <= to_back;
  float nearest = min(to_forth, to_back);
  float change = forth_nearer ? forth_change : back_change;
  // Only the side of the step that the edge's end bends towards is blended.
  float along_edge = (change >= 0.0) == (m - edge >= 0.0) ? 0.0 : 0.5 - nearest / (to_forth + to_back);

  float blend = max(lone, along_edge);
  vec2 uv = v_uv;
  if (along_rows) uv.y += blend * step_across;
  else uv.x += blend * step_across;
  return textureLod(u_picture, uv, 0.0).rgb;
}

void main() {
  ivec2 here = ivec2(gl_FragCoord.xy);
  ivec2 last = textureSize(u_picture, 0) - 1;
  // Neighbours past the picture's border are the border's own pixels.
  ivec2 up = ivec2(here.x, min(here.y + 1, last.y)), down = ivec2(here.x, max(here.y - 1, 0));
  ivec2 right = ivec2(min(here.x + 1, last.x), here.y), left = ivec2(max(here.x - 1, 0), here.y);
  vec3 centre = texelFetch(u_picture, here, 0).rgb;
  float m = brightness(centre);
  float n = brightness(texelFetch(u_picture, up, 0).rgb), s = brightness(texelFetch(u_picture, down, 0).rgb);
  float e = brightness(texelFetch(u_picture, right, 0).rgb), w = brightness(texelFetch(u_picture, left, 0).rgb);
  float brightest = max(max(max(n, s), max(e, w)), m);
  float darkest = min(min(min(n, s), min(e, w)), m);
  float contrast = brightest - darkest;
  bool quiet = contrast < max(kContrastFloor, kContrastShare * brightest);
#ifdef MARK_EDGES
  o_color = vec4(centre, 1.0);
  gl_FragDepth = quiet ? 1.0 : 0.0;
#else
  o_color = vec4(quiet ? centre : smoothed(here, up, down, right, left, m, n, s, e, w, contrast), 1.0);
#endif
}
)";

GLuint link(const char* header, const char* defines, std::string& error) {
  const GLuint vertex = compile_shader(GL_VERTEX_SHADER, header, "", kVertex, error);
  const GLuint fragment = vertex ? compile_shader(GL_FRAGMENT_SHADER, header, defines, kFragment, error) : 0;
  if (!fragment) {
    if (vertex) glDeleteShader(vertex);
    error = "the edge-smoothing " + error;
    return 0;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vertex);
  glAttachShader(program, fragment);
  glLinkProgram(program);
  glDeleteShader(vertex);
  glDeleteShader(fragment);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetProgramInfoLog(program, sizeof log, nullptr, log);
    error = std::string("the edge-smoothing shaders do not link: ") + log;
    glDeleteProgram(program);
    return 0;
  }
  return program;
}

}  // namespace

EdgeSmoothing::~EdgeSmoothing() {
  release();
  if (vao_) glDeleteVertexArrays(1, &vao_);
  if (program_) glDeleteProgram(program_);
  if (mark_program_) glDeleteProgram(mark_program_);
}

bool EdgeSmoothing::init(bool es, std::string& error) {
  const char* header = es ? kHeaderEs : kHeaderDesktop;
  mark_program_ = link(header, "#define MARK_EDGES 1\n", error);
  program_ = mark_program_ ? link(header, "", error) : 0;
  if (!program_) return false;
  u_mark_picture_ = glGetUniformLocation(mark_program_, "u_picture");
  u_picture_ = glGetUniformLocation(program_, "u_picture");
  u_texel_ = glGetUniformLocation(program_, "u_texel");
  // A core context draws nothing without a vertex array bound, even one with no attributes.
  glGenVertexArrays(1, &vao_);
  return true;
}

void EdgeSmoothing::begin(int width, int height) {
  GLint bound = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
  replaced_ = bound;
  if (!fbo_ || width != width_ || height != height_) {
    if (!fbo_) {
      glGenFramebuffers(1, &fbo_);
      glGenTextures(1, &color_);
      glGenRenderbuffers(1, &depth_);
    }
    glBindTexture(GL_TEXTURE_2D, color_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // Linear: the search reads between pixels on purpose.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
    glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    width_ = width;
    height_ = height;
  }
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo_);
}

void EdgeSmoothing::finish() {
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(replaced_));
  glViewport(0, 0, width_, height_);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, color_);
  glBindVertexArray(vao_);
  // Two draws. The first gives every pixel its colour and marks those on an edge by their depth;
  // the second, at a depth between the marks, smooths only the marked ones: its depth test runs
  // before its shader, so blocks without an edge cost nothing, where a branch in one draw would
  // cost a software rasteriser the whole shader on every pixel of a block. The picture's own depth
  // is not read after the scene, so the marks take its place.
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
  glDepthFunc(GL_ALWAYS);
  glUseProgram(mark_program_);
  glUniform1i(u_mark_picture_, 0);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glDepthMask(GL_FALSE);
  glDepthFunc(GL_GREATER);
  glUseProgram(program_);
  glUniform1i(u_picture_, 0);
  glUniform2f(u_texel_, 1.0f / static_cast<float>(width_), 1.0f / static_cast<float>(height_));
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
  glDepthMask(GL_TRUE);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_DEPTH_TEST);
}

void EdgeSmoothing::release() {
  if (!fbo_) return;
  glDeleteFramebuffers(1, &fbo_);
  glDeleteTextures(1, &color_);
  glDeleteRenderbuffers(1, &depth_);
  fbo_ = color_ = depth_ = 0;
  width_ = height_ = 0;
}

}  // namespace platform::render
