#include "platform/render/gl_renderer.h"

#if TILEFALL_GLES_ONLY
#include <GLES3/gl3.h>
#else
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#endif

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <vector>

#include "platform/core/log.h"
#include "platform/render/gl_compile.h"
#include "platform/render/gl_edge_smoothing.h"
#include "platform/render/gl_shaders.h"
#include "platform/render/gl_window.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_lod.h"
#include "platform/render/ui_atlas.h"

namespace platform::render {

// `header` is the version line (on ES with the precisions) of the context the shader is for: the
// bodies are the same for both.
unsigned compile_shader(unsigned type, const char* header, const char* prelude, const char* body, std::string& error) {
  const char* parts[3] = {header, prelude, body};
  const GLuint s = glCreateShader(type);
  glShaderSource(s, 3, parts, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    error = std::string("shader does not compile: ") + log;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

namespace {

struct Instance {
  float model[16];
  float color[4];
  float extra[2];
};
static_assert(sizeof(Instance) == 22 * sizeof(float));

struct ShadowInstance {
  float centre_radius[4];
  float extra[4];
};

struct UiVertex {
  float x, y, u, v, r, g, b, a;
  float page, layer, scale_u, scale_v;  // where the image lies, as kUiAtlasFragment reads it
};

// Where one interface quad's image is drawn from in the atlas's shader.
struct UiSource {
  int array = -1;       // atlas array, or -1
  GLuint single = 0;    // a texture of its own, when not in the atlas and not solid
  float layer = 0, scale_u = 1, scale_v = 1;
  bool solid() const { return array < 0 && !single; }
};

// One call of the interface from the atlas: a run of quads and what its units hold.
struct UiCall {
  std::size_t first = 0, count = 0;  // in quads
  GLuint single = 0;                 // unit 0
  std::array<int, shaders::kUiAtlasUnits> arrays{};  // atlas array per unit 1.., -1 when free
};

// A vertex of a box already placed in the world, for boxes drawn together in one call.
struct BatchVertex {
  float position[3];
  float normal[3];
  float uv[2];
  float color[4];
  float extra[2];
};

// A corner of a ball's square, carrying what the ball shader reads from an instance: the first
// axis (whose length is the diameter) and the centre.
struct BallVertex {
  float corner[3];
  float axis[4];
  float centre[4];
  float color[4];
  float extra[2];
};

// Where the boxes of one paint array lie in the batch buffers; see-through boxes (a colour alpha
// under 1) come in runs of their own, drawn last and blended.
struct BoxRun {
  int array = -1;
  bool see_through = false;
  std::size_t first_index = 0, index_count = 0;
};
constexpr std::uint64_t kSeeThroughKey = 1ull << 62;  // in a box's sort key: after every solid box

bool context_is_es() {
  const auto* v = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  return v && std::strncmp(v, "OpenGL ES", 9) == 0;
}

// Samples per pixel as near `wanted` as the context offers; 0 (plain) below 2 or without any.
int samples_offered(int wanted) {
  GLint most = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &most);
  return wanted >= 2 && most >= 2 ? std::min<GLint>(wanted, most) : 0;
}

// Links a program; `fs_prelude` goes in front of the fragment shader (shared functions).
GLuint link(const char* header, const char* vs, const char* fs, std::string& error, const char* fs_prelude = "") {
  const GLuint v = compile_shader(GL_VERTEX_SHADER, header, "", vs, error);
  if (!v) return 0;
  const GLuint f = compile_shader(GL_FRAGMENT_SHADER, header, fs_prelude, fs, error);
  if (!f) {
    glDeleteShader(v);
    return 0;
  }
  const GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    error = std::string("shaders do not link: ") + log;
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

// A mesh's vertices and indices on the GPU.
struct GpuBuffers {
  GLuint vao = 0, vbo = 0, ibo = 0;
};

// What one draw call draws: a range of indices in one set of buffers.
struct GpuMesh {
  std::size_t buffers = 0;  // index into Impl::buffers
  std::size_t first_index = 0;
  GLsizei index_count = 0;
};

// Every mesh the renderer draws has a slot: the boxes by the set of faces they show, the round
// kinds by level of detail, the plane, and the ball drawn as a square facing the eye.
constexpr int kBoxSlots = 64;  // one per set of faces (bits as in build_box_faces)
constexpr int kRoundKinds = 3;  // sphere, capsule, cylinder
constexpr int kRoundSlot0 = kBoxSlots;
constexpr int kPlaneSlot = kRoundSlot0 + kRoundKinds * kRoundDetailCount;
constexpr int kBallSlot = kPlaneSlot + 1;
constexpr int kSlotCount = kBallSlot + 1;
constexpr int kKeyArrays = 1024;  // paint arrays per slot in a sort key

// Balls up to this radius on screen are drawn as squares facing the eye; bigger ones as meshes,
// whose shading costs less per pixel.
constexpr float kBallMaxPixels = 32;

int round_index(MeshKind kind) {
  switch (kind) {
    case MeshKind::Sphere: return 0;
    case MeshKind::Capsule: return 1;
    case MeshKind::Cylinder: return 2;
    default: return -1;
  }
}

// Paint images of one size share a texture array, one layer each, so that every mesh kind draws
// with one call however many surfaces carry paint.
struct PaintArray {
  int width = 0, height = 0;
  GLuint texture = 0;
  int capacity = 0;
  std::vector<int> owner;  // bank id per layer, -1 when free
};

struct PaintSlot {
  int array = -1;
  int layer = -1;
  std::uint64_t version = ~0ull;
};

struct UiTexture {
  GLuint texture = 0;
  std::uint64_t version = ~0ull;
  int width = 0, height = 0;
};

}  // namespace

// The uniforms of a program that shades with the sun.
struct LitUniforms {
  GLint vp = -1, light = -1, light_color = -1, ambient = -1, eye = -1;
  void find(GLuint program) {
    vp = glGetUniformLocation(program, "u_view_projection");
    light = glGetUniformLocation(program, "u_light_direction");
    light_color = glGetUniformLocation(program, "u_light_color");
    ambient = glGetUniformLocation(program, "u_ambient");
    eye = glGetUniformLocation(program, "u_eye");
  }
  void set(const RenderFrame& frame) const {
    glUniformMatrix4fv(vp, 1, GL_FALSE, frame.view_projection.m);
    const Vec3 l = frame.light_direction.normalized();
    glUniform3f(light, l.x, l.y, l.z);
    glUniform3f(light_color, frame.light_color.r, frame.light_color.g, frame.light_color.b);
    glUniform3f(ambient, frame.ambient.r, frame.ambient.g, frame.ambient.b);
    glUniform3f(eye, frame.camera_position.x, frame.camera_position.y, frame.camera_position.z);
  }
};

struct GlRenderer::Impl {
  bool es = false;  // made on an OpenGL ES context
  // Draws on the CPU, which runs every branch of a shader for every pixel: there a big solid quad
  // (a flash over the whole screen) costs less in a call of its own, with a shader that samples nothing.
  bool software = false;
  GLuint mesh_program = 0, batch_program = 0, ball_program = 0, shadow_program = 0, ui_program = 0;
  // The atlas's programs by the units a call uses: [arrays][unit 0 in use], linked when first needed.
  struct UiAtlasProgram {
    GLuint program = 0;
    GLint screen = -1;
    bool failed = false;  // tried and did not link: not tried again
  };
  std::array<std::array<UiAtlasProgram, 2>, shaders::kUiAtlasUnits + 1> ui_atlas_programs{};
  std::string ui_atlas_error;  // why a program did not link, kept for the one log line
  LitUniforms mesh_uniforms, batch_uniforms, ball_uniforms;
  GLint u_paint = -1, u_batch_paint = -1, u_edges = -1, u_batch_edges = -1;
  GLint u_shadow_vp = -1, u_screen = -1, u_ui_texture = -1;
  std::vector<GpuBuffers> buffers;
  std::array<GpuMesh, kSlotCount> meshes;
  GLuint instance_buffer = 0, shadow_buffer = 0, shadow_vao = 0;
  std::size_t instance_capacity = 0, shadow_capacity = 0;  // in bytes
  GLuint ui_vao = 0, ui_buffer = 0;
  GLuint empty_paint = 0, white = 0;
  std::vector<PaintArray> arrays;
  std::map<int, PaintSlot> slots;
  std::map<int, UiTexture> ui_textures;
  // The interface's images in texture arrays (see UiAtlas), drawn in one call; off, each run of
  // quads on one image is a call of its own, as a reference for the pictures.
  bool ui_from_atlas = true;
  UiAtlas ui_atlas;
  std::vector<GLuint> atlas_textures;  // per atlas array
  std::vector<int> atlas_capacity;     // layers of each array's storage as made
  std::vector<std::uint8_t> atlas_scratch;  // an image with its edge copied, on its way to a layer
  std::vector<UiCall> ui_calls;
  std::vector<Instance> instances, scratch_instances;
  std::vector<std::uint64_t> order;  // sort key in the high half, item index in the low half
  // Boxes and balls are small enough that placing their corners here costs less than asking the
  // driver for one instance each (Mesa's software path runs its whole vertex pipeline per
  // instance), so each kind goes to the GPU as one stream of world-space vertices.
  std::array<MeshData, 6> box_faces;  // one face each, wound as in the whole box
  std::vector<std::uint64_t> box_order;  // see-through bit, paint array + 1 in the high half, item index in the low
  std::vector<int> box_face_sets;        // per item
  std::vector<BatchVertex> box_vertices;
  std::vector<std::uint32_t> box_indices;
  std::vector<BoxRun> box_runs;
  MeshData ball_square;  // the unit plane, whose corners make a ball's square
  std::vector<std::size_t> ball_items;
  std::vector<BallVertex> ball_vertices;
  std::vector<std::uint32_t> ball_indices;
  GLuint box_vao = 0, box_vbo = 0, box_ibo = 0, ball_vao = 0, ball_vbo = 0, ball_ibo = 0;
  std::size_t box_vbo_capacity = 0, box_ibo_capacity = 0, ball_vbo_capacity = 0, ball_ibo_capacity = 0;
  std::vector<ShadowInstance> shadow_instances;
  std::vector<UiVertex> ui_vertices;
  GLuint fbo = 0, fbo_color = 0, fbo_depth = 0;
  GLuint resolve_fbo = 0, resolve_color = 0;  // the multisampled picture made plain, to be read
  int fbo_width = 0, fbo_height = 0, fbo_samples = 0;
  int capture_samples = 0;  // samples per pixel of captured pictures: 0 draws them plain
  EdgeSmoothing smoothing;
  bool edge_smoothing = true;  // smooth the scene's edges wherever the picture has no samples
  bool smoothed = false;       // the last draw went through the smoothing pass
  int draw_calls = 0;
  int ui_draw_calls = 0;  // of draw_calls, those of the interface
  int uploaded_rows = 0;  // rows of paint layers sent in the last draw
  int items_drawn = 0;

  ~Impl();
  bool init(std::string& error);
  // `samples`: the samples per pixel of the picture drawn into, which says whether it needs the
  // edge-smoothing pass.
  void draw(const RenderFrame& frame, const TextureBank& bank, const UiDrawList* ui, int w, int h, int samples);
  // The window's samples per pixel, asked once: a browser answers the question only after the GPU
  // has finished what it was given, which would stall every frame.
  int window_samples = -1;
  int paint_layer(const TextureBank& bank, const DrawItem& item, int& array_index);
  void grow(PaintArray& a, const TextureBank& bank);
  /// Frees the layers of `a` whose images were emptied (their surfaces are gone) or resized since,
  /// all but the layer of `keep`.
  void free_gone_layers(PaintArray& a, const TextureBank& bank, int keep = -1);
  std::size_t add_buffers(const MeshData& data);
  int slot_for(const DrawItem& item, const RenderFrame& frame, float viewport_height) const;
  void stream(GLuint buffer, std::size_t& capacity, const void* data, std::size_t bytes);
  void draw_scene(const RenderFrame& frame, const TextureBank& bank, float viewport_height);
  void batch_boxes(const RenderFrame& frame);
  void batch_balls();
  /// The batched boxes and balls: the solid ones, or the see-through boxes after everything else.
  void draw_batches(const RenderFrame& frame, GLuint& program, bool see_through);
  void use_program(GLuint wanted, GLuint& program, const RenderFrame& frame);
  void init_batches();
  void draw_shadows(const RenderFrame& frame);
  void draw_ui(const UiDrawList& ui, const TextureBank& bank, int w, int h);
  void draw_ui_from_atlas(const UiDrawList& ui, const TextureBank& bank, int w, int h);
  UiSource ui_source(const TextureBank& bank, int id);
  void send_to_atlas(const UiAtlasArray& a, int layer, const Image& img);
  void drop_atlas();
  const UiAtlasProgram* ui_atlas_program(int units, bool single);
  void limit_atlas(int max_side, int max_layers);
  GLuint ui_texture(const TextureBank& bank, int id);
  void set_instance_pointers(std::size_t first);
};

GlRenderer::Impl::~Impl() {
  for (auto& b : buffers) {
    glDeleteVertexArrays(1, &b.vao);
    glDeleteBuffers(1, &b.vbo);
    glDeleteBuffers(1, &b.ibo);
  }
  for (auto& a : arrays) glDeleteTextures(1, &a.texture);
  for (auto& [id, t] : ui_textures) glDeleteTextures(1, &t.texture);
  drop_atlas();
  const GLuint buffers[] = {instance_buffer, shadow_buffer, ui_buffer, box_vbo, box_ibo, ball_vbo, ball_ibo};
  glDeleteBuffers(7, buffers);
  const GLuint vaos[] = {shadow_vao, ui_vao, box_vao, ball_vao};
  glDeleteVertexArrays(4, vaos);
  const GLuint textures[] = {empty_paint, white};
  glDeleteTextures(2, textures);
  if (resolve_fbo) {
    glDeleteFramebuffers(1, &resolve_fbo);
    glDeleteRenderbuffers(1, &resolve_color);
  }
  if (fbo) {
    glDeleteFramebuffers(1, &fbo);
    glDeleteRenderbuffers(1, &fbo_color);
    glDeleteRenderbuffers(1, &fbo_depth);
  }
  glDeleteProgram(mesh_program);
  glDeleteProgram(batch_program);
  glDeleteProgram(ball_program);
  glDeleteProgram(shadow_program);
  glDeleteProgram(ui_program);
  for (auto& by_single : ui_atlas_programs)
    for (UiAtlasProgram& p : by_single) glDeleteProgram(p.program);
}

void GlRenderer::Impl::set_instance_pointers(std::size_t first) {
  glBindBuffer(GL_ARRAY_BUFFER, instance_buffer);
  const auto stride = static_cast<GLsizei>(sizeof(Instance));
  const std::size_t base = first * sizeof(Instance);
  for (int i = 0; i < 4; ++i)
    glVertexAttribPointer(3 + i, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + i * 4 * sizeof(float)));
  glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + offsetof(Instance, color)));
  glVertexAttribPointer(8, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + offsetof(Instance, extra)));
}

std::size_t GlRenderer::Impl::add_buffers(const MeshData& data) {
  GpuBuffers b;
  glGenVertexArrays(1, &b.vao);
  glBindVertexArray(b.vao);
  glGenBuffers(1, &b.vbo);
  glBindBuffer(GL_ARRAY_BUFFER, b.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
               data.vertices.data(), GL_STATIC_DRAW);
  const auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
  glGenBuffers(1, &b.ibo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)),
               data.indices.data(), GL_STATIC_DRAW);
  for (int i = 3; i <= 8; ++i) {
    glEnableVertexAttribArray(i);
    glVertexAttribDivisor(i, 1);
  }
  set_instance_pointers(0);
  buffers.push_back(b);
  return buffers.size() - 1;
}

bool GlRenderer::Impl::init(std::string& error) {
  es = context_is_es();
  software = software_renderer();
  capture_samples = samples_offered(4);  // smooth edges where the context can, for captured pictures
  const char* h = es ? shaders::kHeaderEs : shaders::kHeaderDesktop;
  mesh_program = link(h, shaders::kMeshVertex, shaders::kMeshFragment, error, shaders::kLighting);
  batch_program = mesh_program ? link(h, shaders::kBatchVertex, shaders::kMeshFragment, error, shaders::kLighting) : 0;
  ball_program = batch_program ? link(h, shaders::kBallVertex, shaders::kBallFragment, error, shaders::kLighting) : 0;
  shadow_program = ball_program ? link(h, shaders::kShadowVertex, shaders::kShadowFragment, error) : 0;
  ui_program = shadow_program ? link(h, shaders::kUiVertex, shaders::kUiFragment, error) : 0;
  if (!ui_program || !smoothing.init(es, error)) return false;
  // The program of every unit in use is linked now, so that a context that cannot build it says so here.
  if (!ui_atlas_program(shaders::kUiAtlasUnits, true)) {
    error = ui_atlas_error;
    return false;
  }
  mesh_uniforms.find(mesh_program);
  batch_uniforms.find(batch_program);
  ball_uniforms.find(ball_program);
  u_paint = glGetUniformLocation(mesh_program, "u_paint");
  u_batch_paint = glGetUniformLocation(batch_program, "u_paint");
  u_edges = glGetUniformLocation(mesh_program, "u_box_edges");
  u_batch_edges = glGetUniformLocation(batch_program, "u_box_edges");
  u_shadow_vp = glGetUniformLocation(shadow_program, "u_view_projection");
  u_screen = glGetUniformLocation(ui_program, "u_screen");
  u_ui_texture = glGetUniformLocation(ui_program, "u_texture");
  limit_atlas(UiAtlas::Limits{}.max_side, UiAtlas::Limits{}.max_layers);

  glGenBuffers(1, &instance_buffer);
  {  // every set of box faces, one after another in one buffer
    MeshData all;
    for (int faces = 0; faces < kBoxSlots; ++faces) {
      const MeshData part = build_box_faces(faces);
      const auto base = static_cast<std::uint32_t>(all.vertices.size());
      meshes[static_cast<std::size_t>(faces)] = {buffers.size(), all.indices.size(),
                                                 static_cast<GLsizei>(part.indices.size())};
      all.vertices.insert(all.vertices.end(), part.vertices.begin(), part.vertices.end());
      for (std::uint32_t i : part.indices) all.indices.push_back(base + i);
    }
    add_buffers(all);
  }
  for (int k = 0; k < kRoundKinds; ++k)
    for (int level = 0; level < kRoundDetailCount; ++level) {
      const MeshKind kind = k == 0 ? MeshKind::Sphere : k == 1 ? MeshKind::Capsule : MeshKind::Cylinder;
      const MeshData data = build_mesh(kind, kRoundDetails[level]);
      meshes[static_cast<std::size_t>(kRoundSlot0 + k * kRoundDetailCount + level)] = {
          add_buffers(data), 0, static_cast<GLsizei>(data.indices.size())};
    }
  {  // the plane
    const MeshData data = build_mesh(MeshKind::Plane);
    meshes[kPlaneSlot] = {add_buffers(data), 0, static_cast<GLsizei>(data.indices.size())};
  }
  init_batches();
  {  // shadows reuse the plane's vertices
    glGenVertexArrays(1, &shadow_vao);
    glBindVertexArray(shadow_vao);
    const GpuBuffers& plane = buffers[meshes[kPlaneSlot].buffers];
    glBindBuffer(GL_ARRAY_BUFFER, plane.vbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), nullptr);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, plane.ibo);
    glGenBuffers(1, &shadow_buffer);
    glBindBuffer(GL_ARRAY_BUFFER, shadow_buffer);
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, sizeof(ShadowInstance), nullptr);
    glVertexAttribDivisor(3, 1);
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, sizeof(ShadowInstance), reinterpret_cast<void*>(4 * sizeof(float)));
    glVertexAttribDivisor(4, 1);
  }
  {  // interface quads
    glGenVertexArrays(1, &ui_vao);
    glBindVertexArray(ui_vao);
    glGenBuffers(1, &ui_buffer);
    glBindBuffer(GL_ARRAY_BUFFER, ui_buffer);
    const auto stride = static_cast<GLsizei>(sizeof(UiVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(2 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(4 * sizeof(float)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, page)));
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, scale_u)));
  }
  glBindVertexArray(0);
  {  // a see-through layer for meshes without paint, and a white texel for solid quads
    const std::uint8_t clear[4] = {0, 0, 0, 0}, solid[4] = {255, 255, 255, 255};
    glGenTextures(1, &empty_paint);
    glBindTexture(GL_TEXTURE_2D_ARRAY, empty_paint);
    glTexImage3D(GL_TEXTURE_2D_ARRAY, 0, GL_RGBA8, 1, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, clear);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glGenTextures(1, &white);
    glBindTexture(GL_TEXTURE_2D, white);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, solid);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  }
  return glGetError() == GL_NO_ERROR || (error = "OpenGL reported an error while setting up", false);
}

void GlRenderer::Impl::grow(PaintArray& a, const TextureBank& bank) {
  const int capacity = std::max(8, a.capacity * 2);
  if (!a.texture) glGenTextures(1, &a.texture);
  glBindTexture(GL_TEXTURE_2D_ARRAY, a.texture);
  glTexImage3D(GL_TEXTURE_2D_ARRAY, 0, GL_RGBA8, a.width, a.height, capacity, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  a.capacity = capacity;
  a.owner.resize(static_cast<std::size_t>(capacity), -1);
  // The old storage is gone: the layers in use are sent again now, so that those already drawn
  // this frame do not show blank.
  for (std::size_t layer = 0; layer < a.owner.size(); ++layer) {
    const int id = a.owner[layer];
    if (id < 0) continue;
    PaintSlot& slot = slots[id];
    slot.version = ~0ull;
    if (static_cast<std::size_t>(id) >= bank.size()) continue;
    const Image& img = bank.image(id);
    if (img.width != a.width || img.height != a.height) continue;
    glTexSubImage3D(GL_TEXTURE_2D_ARRAY, 0, 0, 0, static_cast<GLint>(layer), img.width, img.height, 1, GL_RGBA,
                    GL_UNSIGNED_BYTE, img.rgba.data());
    slot.version = img.version;
    uploaded_rows += img.height;
  }
}

void GlRenderer::Impl::free_gone_layers(PaintArray& a, const TextureBank& bank, int keep) {
  for (int& owner : a.owner) {
    if (owner < 0 || owner == keep) continue;
    const bool gone = static_cast<std::size_t>(owner) >= bank.size() || bank.image(owner).width != a.width ||
                      bank.image(owner).height != a.height;
    if (!gone) continue;
    slots.erase(owner);
    owner = -1;
  }
}

int GlRenderer::Impl::paint_layer(const TextureBank& bank, const DrawItem& item, int& array_index) {
  const int id = item.paint_texture;
  if (id < 0 || static_cast<std::size_t>(id) >= bank.size()) return -1;
  const Image& img = bank.image(id);
  PaintSlot& slot = slots[id];
  if (slot.array >= 0) {
    PaintArray& a = arrays[static_cast<std::size_t>(slot.array)];
    if (a.width != img.width || a.height != img.height) {  // resized or emptied: give the layer back
      a.owner[static_cast<std::size_t>(slot.layer)] = -1;
      slot = PaintSlot{};
    }
  }
  if (img.width <= 0 || img.height <= 0) return -1;
  if (slot.array < 0) {
    auto it = std::find_if(arrays.begin(), arrays.end(),
                           [&](const PaintArray& a) { return a.width == img.width && a.height == img.height; });
    if (it == arrays.end()) {
      PaintArray fresh_array;
      fresh_array.width = img.width;
      fresh_array.height = img.height;
      arrays.push_back(fresh_array);
      it = arrays.end() - 1;
    }
    PaintArray& a = *it;
    auto free_layer = std::find(a.owner.begin(), a.owner.end(), -1);
    if (free_layer == a.owner.end()) {
      // Before growing, take back the layers of images that are gone; otherwise every battle's
      // tiles would add layers for good.
      free_gone_layers(a, bank, id);
      free_layer = std::find(a.owner.begin(), a.owner.end(), -1);
    }
    if (free_layer == a.owner.end()) {
      const std::size_t used = a.owner.size();
      grow(a, bank);
      free_layer = a.owner.begin() + static_cast<std::ptrdiff_t>(used);
    }
    *free_layer = id;
    slot.array = static_cast<int>(it - arrays.begin());
    slot.layer = static_cast<int>(free_layer - a.owner.begin());
    slot.version = ~0ull;
  }
  PaintArray& a = arrays[static_cast<std::size_t>(slot.array)];
  if (slot.version != img.version) {
    glBindTexture(GL_TEXTURE_2D_ARRAY, a.texture);
    // When the layer holds the image as it was before this frame's stamps, their rows are enough.
    const bool rows_only = item.paint_last_row >= item.paint_first_row && slot.version == item.paint_from_version &&
                           img.version == item.paint_to_version && item.paint_first_row >= 0 &&
                           item.paint_last_row < img.height;
    const int first = rows_only ? item.paint_first_row : 0;
    const int count = rows_only ? item.paint_last_row - item.paint_first_row + 1 : img.height;
    glTexSubImage3D(GL_TEXTURE_2D_ARRAY, 0, 0, first, slot.layer, img.width, count, 1, GL_RGBA, GL_UNSIGNED_BYTE,
                    img.rgba.data() + static_cast<std::size_t>(first) * static_cast<std::size_t>(img.width) * 4);
    slot.version = img.version;
    uploaded_rows += count;
  }
  array_index = slot.array;
  return slot.layer;
}

void GlRenderer::Impl::init_batches() {
  for (int f = 0; f < 6; ++f) box_faces[static_cast<std::size_t>(f)] = build_box_faces(1 << f);
  ball_square = build_mesh(MeshKind::Plane);
  auto attribute = [](GLuint index, GLint size, GLsizei stride, std::size_t offset) {
    glEnableVertexAttribArray(index);
    glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offset));
  };
  {  // boxes: vertices already in the world
    glGenVertexArrays(1, &box_vao);
    glBindVertexArray(box_vao);
    glGenBuffers(1, &box_vbo);
    glGenBuffers(1, &box_ibo);
    glBindBuffer(GL_ARRAY_BUFFER, box_vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, box_ibo);
    const auto stride = static_cast<GLsizei>(sizeof(BatchVertex));
    attribute(0, 3, stride, offsetof(BatchVertex, position));
    attribute(1, 3, stride, offsetof(BatchVertex, normal));
    attribute(2, 2, stride, offsetof(BatchVertex, uv));
    attribute(7, 4, stride, offsetof(BatchVertex, color));
    attribute(8, 2, stride, offsetof(BatchVertex, extra));
  }
  {  // balls: the ball shader, with the axes it does not read left constant
    glGenVertexArrays(1, &ball_vao);
    glBindVertexArray(ball_vao);
    glGenBuffers(1, &ball_vbo);
    glGenBuffers(1, &ball_ibo);
    glBindBuffer(GL_ARRAY_BUFFER, ball_vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ball_ibo);
    const auto stride = static_cast<GLsizei>(sizeof(BallVertex));
    attribute(0, 3, stride, offsetof(BallVertex, corner));
    attribute(3, 4, stride, offsetof(BallVertex, axis));
    attribute(6, 4, stride, offsetof(BallVertex, centre));
    attribute(7, 4, stride, offsetof(BallVertex, color));
    attribute(8, 2, stride, offsetof(BallVertex, extra));
  }
  glBindVertexArray(0);
}

void GlRenderer::Impl::batch_boxes(const RenderFrame& frame) {
  std::sort(box_order.begin(), box_order.end());
  box_vertices.clear();
  box_indices.clear();
  box_runs.clear();
  for (const std::uint64_t entry : box_order) {
    const bool see_through = (entry & kSeeThroughKey) != 0;
    const int array = static_cast<int>((entry & ~kSeeThroughKey) >> 32) - 1;
    const std::size_t i = entry & 0xffffffffu;
    const Instance& inst = instances[i];
    if (box_runs.empty() || box_runs.back().array != array || box_runs.back().see_through != see_through)
      box_runs.push_back({array, see_through, box_indices.size(), 0});
    const DrawItem& item = frame.items[i];
    const float* m = item.model.m;
    // Normals go through the inverse transpose, as the mesh shader does for an instance.
    const Vec3 s2{m[0] * m[0] + m[1] * m[1] + m[2] * m[2], m[4] * m[4] + m[5] * m[5] + m[6] * m[6],
                  m[8] * m[8] + m[9] * m[9] + m[10] * m[10]};
    const int faces = box_face_sets[i];
    for (int f = 0; f < 6; ++f) {
      if (!(faces & (1 << f))) continue;
      const MeshData& face = box_faces[static_cast<std::size_t>(f)];
      const auto base = static_cast<std::uint32_t>(box_vertices.size());
      for (const MeshVertex& v : face.vertices) {
        BatchVertex b;
        const Vec3 p = v.position;
        const Vec3 n{v.normal.x / std::max(s2.x, 1e-8f), v.normal.y / std::max(s2.y, 1e-8f),
                     v.normal.z / std::max(s2.z, 1e-8f)};
        for (int r = 0; r < 3; ++r) {
          b.position[r] = m[r] * p.x + m[4 + r] * p.y + m[8 + r] * p.z + m[12 + r];
          b.normal[r] = m[r] * n.x + m[4 + r] * n.y + m[8 + r] * n.z;
        }
        b.uv[0] = v.uv.x;
        b.uv[1] = v.uv.y;
        std::memcpy(b.color, inst.color, sizeof b.color);
        std::memcpy(b.extra, inst.extra, sizeof b.extra);
        box_vertices.push_back(b);
      }
      for (std::uint32_t k : face.indices) box_indices.push_back(base + k);
      box_runs.back().index_count += face.indices.size();
    }
  }
  stream(box_vbo, box_vbo_capacity, box_vertices.data(), box_vertices.size() * sizeof(BatchVertex));
  glBindVertexArray(box_vao);  // the index buffer binding belongs to the vertex array
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, box_ibo);
  const std::size_t bytes = box_indices.size() * sizeof(std::uint32_t);
  if (bytes > box_ibo_capacity) box_ibo_capacity = std::max(bytes, box_ibo_capacity * 2);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(box_ibo_capacity), nullptr, GL_STREAM_DRAW);
  if (bytes > 0) glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), box_indices.data());
}

void GlRenderer::Impl::batch_balls() {
  ball_vertices.clear();
  ball_indices.clear();
  const MeshData& plane = ball_square;
  for (const std::size_t i : ball_items) {
    const Instance& inst = instances[i];
    const auto base = static_cast<std::uint32_t>(ball_vertices.size());
    for (const MeshVertex& v : plane.vertices) {
      BallVertex b;
      b.corner[0] = v.position.x;
      b.corner[1] = v.position.y;
      b.corner[2] = v.position.z;
      std::memcpy(b.axis, inst.model, sizeof b.axis);
      std::memcpy(b.centre, inst.model + 12, sizeof b.centre);
      std::memcpy(b.color, inst.color, sizeof b.color);
      std::memcpy(b.extra, inst.extra, sizeof b.extra);
      ball_vertices.push_back(b);
    }
    for (std::uint32_t k : plane.indices) ball_indices.push_back(base + k);
  }
  stream(ball_vbo, ball_vbo_capacity, ball_vertices.data(), ball_vertices.size() * sizeof(BallVertex));
  glBindVertexArray(ball_vao);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ball_ibo);
  const std::size_t bytes = ball_indices.size() * sizeof(std::uint32_t);
  if (bytes > ball_ibo_capacity) ball_ibo_capacity = std::max(bytes, ball_ibo_capacity * 2);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(ball_ibo_capacity), nullptr, GL_STREAM_DRAW);
  if (bytes > 0) glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), ball_indices.data());
}

void GlRenderer::Impl::use_program(GLuint wanted, GLuint& program, const RenderFrame& frame) {
  if (wanted == program) return;
  program = wanted;
  glUseProgram(program);
  (program == ball_program ? ball_uniforms : program == batch_program ? batch_uniforms : mesh_uniforms).set(frame);
  if (program == mesh_program) {
    glUniform1i(u_paint, 0);
    glUniform1f(u_edges, 0);
  }
  if (program == batch_program) {  // every batched mesh is a box
    glUniform1i(u_batch_paint, 0);
    glUniform1f(u_batch_edges, 1);
  }
  // A ball's square always faces the eye, whichever way its corners wind.
  if (program == ball_program) glDisable(GL_CULL_FACE);
  else glEnable(GL_CULL_FACE);
}

void GlRenderer::Impl::draw_batches(const RenderFrame& frame, GLuint& program, bool see_through) {
  if (std::any_of(box_runs.begin(), box_runs.end(), [&](const BoxRun& r) { return r.see_through == see_through; })) {
    use_program(batch_program, program, frame);
    glBindVertexArray(box_vao);
    if (see_through) {  // over what is already drawn, hiding nothing behind it
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      glDepthMask(GL_FALSE);
    }
    for (const BoxRun& run : box_runs) {
      if (run.see_through != see_through) continue;
      glBindTexture(GL_TEXTURE_2D_ARRAY, run.array >= 0 ? arrays[static_cast<std::size_t>(run.array)].texture : empty_paint);
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(run.index_count), GL_UNSIGNED_INT,
                     reinterpret_cast<void*>(run.first_index * sizeof(std::uint32_t)));
      ++draw_calls;
    }
    if (see_through) {
      glDepthMask(GL_TRUE);
      glDisable(GL_BLEND);
    }
  }
  if (!see_through && !ball_items.empty()) {
    use_program(ball_program, program, frame);
    glBindVertexArray(ball_vao);
    glVertexAttrib4f(4, 0, 1, 0, 0);
    glVertexAttrib4f(5, 0, 0, 1, 0);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(ball_indices.size()), GL_UNSIGNED_INT, nullptr);
    ++draw_calls;
  }
}

int GlRenderer::Impl::slot_for(const DrawItem& item, const RenderFrame& frame, float viewport_height) const {
  const Mat4& m = item.model;
  switch (item.mesh) {
    case MeshKind::Box: return box_faces_facing(m, frame.camera_position);
    case MeshKind::Plane: return kPlaneSlot;
    default: break;
  }
  const Vec3 centre{m.m[12], m.m[13], m.m[14]};
  const float radius = round_radius(m);
  const float pixels = projected_radius(frame.view_projection, centre, radius, viewport_height);
  if (item.mesh == MeshKind::Sphere && item.paint_texture < 0 && pixels <= kBallMaxPixels) {
    // Only a true ball (axes of one length, square to each other) and not too near the eye.
    const Vec3 x{m.m[0], m.m[1], m.m[2]}, y{m.m[4], m.m[5], m.m[6]}, z{m.m[8], m.m[9], m.m[10]};
    const float a = x.length(), b = y.length(), c = z.length();
    const float square = 0.01f * a * a;
    const bool round = std::abs(a - b) <= 0.01f * a && std::abs(a - c) <= 0.01f * a && std::abs(dot(x, y)) <= square &&
                       std::abs(dot(y, z)) <= square && std::abs(dot(x, z)) <= square;
    if (round && a > 0 && (frame.camera_position - centre).length() > 2 * radius) return kBallSlot;
  }
  return kRoundSlot0 + round_index(item.mesh) * kRoundDetailCount + round_detail_level(pixels);
}

void GlRenderer::Impl::stream(GLuint buffer, std::size_t& capacity, const void* data, std::size_t bytes) {
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  if (bytes > capacity) capacity = std::max(bytes, capacity * 2);
  // A fresh store each frame, so that the driver never waits for last frame's draws to let go of it.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
  if (bytes > 0) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data);
}

void GlRenderer::Impl::draw_scene(const RenderFrame& frame, const TextureBank& bank, float viewport_height) {
  // Sort the items into batches of one mesh slot and one paint array; each batch is one call.
  instances.resize(frame.items.size());
  box_face_sets.resize(frame.items.size());
  order.clear();
  box_order.clear();
  ball_items.clear();
  for (std::size_t i = 0; i < frame.items.size(); ++i) {
    const DrawItem& item = frame.items[i];
    if (!may_be_in_view(frame.view_projection, item.model, item.mesh)) continue;
    const int slot = slot_for(item, frame, viewport_height);
    if (slot == 0) continue;  // a box seen from inside shows no face
    ++items_drawn;
    int array = -1;
    const int layer = item.paint_texture >= 0 ? paint_layer(bank, item, array) : -1;
    Instance& k = instances[i];
    std::memcpy(k.model, item.model.m, sizeof k.model);
    k.color[0] = item.color.r;
    k.color[1] = item.color.g;
    k.color[2] = item.color.b;
    k.color[3] = item.color.a;
    k.extra[0] = static_cast<float>(layer);
    k.extra[1] = (item.unlit ? 1.0f : 0.0f) + (item.outlined ? 2.0f : 0.0f);
    if (slot < kBoxSlots) {
      box_face_sets[i] = slot;
      const std::uint64_t see_through = item.color.a < 1 ? kSeeThroughKey : 0;
      box_order.push_back(see_through | static_cast<std::uint64_t>(array + 1) << 32 | i);
    } else if (slot == kBallSlot) {
      ball_items.push_back(i);
    } else {
      const auto key = static_cast<std::uint64_t>(slot * kKeyArrays + (array + 1));
      order.push_back(key << 32 | i);
    }
  }
  batch_boxes(frame);
  batch_balls();
  std::sort(order.begin(), order.end());
  {  // the instances in batch order
    scratch_instances.resize(order.size());
    for (std::size_t i = 0; i < order.size(); ++i) scratch_instances[i] = instances[order[i] & 0xffffffffu];
  }
  stream(instance_buffer, instance_capacity, scratch_instances.data(), order.size() * sizeof(Instance));

  glActiveTexture(GL_TEXTURE0);
  GLuint program = 0;
  draw_batches(frame, program, false);
  for (std::size_t start = 0; start < order.size();) {
    const std::uint64_t key = order[start] >> 32;
    std::size_t end = start;
    while (end < order.size() && order[end] >> 32 == key) ++end;
    const int slot = static_cast<int>(key / kKeyArrays), array = static_cast<int>(key % kKeyArrays) - 1;
    use_program(mesh_program, program, frame);
    glBindTexture(GL_TEXTURE_2D_ARRAY, array >= 0 ? arrays[static_cast<std::size_t>(array)].texture : empty_paint);
    const GpuMesh& m = meshes[static_cast<std::size_t>(slot)];
    glBindVertexArray(buffers[m.buffers].vao);
    set_instance_pointers(start);
    glDrawElementsInstanced(GL_TRIANGLES, m.index_count, GL_UNSIGNED_INT,
                            reinterpret_cast<void*>(m.first_index * sizeof(std::uint32_t)),
                            static_cast<GLsizei>(end - start));
    ++draw_calls;
    start = end;
  }
  draw_batches(frame, program, true);
}

void GlRenderer::Impl::draw_shadows(const RenderFrame& frame) {
  if (frame.shadows.empty()) return;
  shadow_instances.clear();
  for (const ShadowItem& s : frame.shadows)
    shadow_instances.push_back({{s.centre.x, s.centre.y, s.centre.z, s.radius}, {s.strength, 0, 0, 0}});
  stream(shadow_buffer, shadow_capacity, shadow_instances.data(), shadow_instances.size() * sizeof(ShadowInstance));
  glUseProgram(shadow_program);
  glUniformMatrix4fv(u_shadow_vp, 1, GL_FALSE, frame.view_projection.m);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  glBindVertexArray(shadow_vao);
  glDrawElementsInstanced(GL_TRIANGLES, 6, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(shadow_instances.size()));
  ++draw_calls;
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

GLuint GlRenderer::Impl::ui_texture(const TextureBank& bank, int id) {
  if (id < 0 || static_cast<std::size_t>(id) >= bank.size()) return white;
  const Image& img = bank.image(id);
  if (img.width <= 0 || img.height <= 0) return white;
  UiTexture& t = ui_textures[id];
  if (!t.texture) glGenTextures(1, &t.texture);
  if (t.version != img.version || t.width != img.width || t.height != img.height) {
    glBindTexture(GL_TEXTURE_2D, t.texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, img.width, img.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, img.rgba.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    t.version = img.version;
    t.width = img.width;
    t.height = img.height;
  }
  return t.texture;
}

void GlRenderer::Impl::draw_ui(const UiDrawList& ui, const TextureBank& bank, int w, int h) {
  if (ui.quads.empty()) return;
  if (ui_from_atlas) return draw_ui_from_atlas(ui, bank, w, h);
  ui_vertices.clear();
  for (const UiQuad& q : ui.quads) {
    const UiVertex a{q.min.x, q.min.y, q.uv_min.x, q.uv_max.y, q.color.r, q.color.g, q.color.b, q.color.a, 0, 0, 1, 1};
    const UiVertex b{q.max.x, q.min.y, q.uv_max.x, q.uv_max.y, q.color.r, q.color.g, q.color.b, q.color.a, 0, 0, 1, 1};
    const UiVertex c{q.max.x, q.max.y, q.uv_max.x, q.uv_min.y, q.color.r, q.color.g, q.color.b, q.color.a, 0, 0, 1, 1};
    const UiVertex d{q.min.x, q.max.y, q.uv_min.x, q.uv_min.y, q.color.r, q.color.g, q.color.b, q.color.a, 0, 0, 1, 1};
    ui_vertices.insert(ui_vertices.end(), {a, b, c, a, c, d});
  }
  glBindVertexArray(ui_vao);
  glBindBuffer(GL_ARRAY_BUFFER, ui_buffer);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(ui_vertices.size() * sizeof(UiVertex)), ui_vertices.data(),
               GL_STREAM_DRAW);
  glUseProgram(ui_program);
  glUniform2f(u_screen, static_cast<float>(w), static_cast<float>(h));
  glUniform1i(u_ui_texture, 0);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  // Quads keep their order; neighbours on the same image share one call.
  for (std::size_t start = 0; start < ui.quads.size();) {
    std::size_t end = start;
    const GLuint tex = ui_texture(bank, ui.quads[start].texture);
    while (end < ui.quads.size() && ui_texture(bank, ui.quads[end].texture) == tex) ++end;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, tex);
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(start * 6), static_cast<GLsizei>((end - start) * 6));
    ++draw_calls;
    start = end;
  }
  glDisable(GL_BLEND);
}

const GlRenderer::Impl::UiAtlasProgram* GlRenderer::Impl::ui_atlas_program(int units, bool single) {
  UiAtlasProgram& p = ui_atlas_programs[static_cast<std::size_t>(units)][single ? 1 : 0];
  if (p.program) return &p;
  if (p.failed) return nullptr;
  const std::string defines = "#define UNITS " + std::to_string(units) + "\n#define SINGLE " + (single ? "1" : "0") + "\n";
  p.program = link(es ? shaders::kHeaderEs : shaders::kHeaderDesktop, shaders::kUiAtlasVertex, shaders::kUiAtlasFragment,
                   ui_atlas_error, defines.c_str());
  if (!p.program) {
    p.failed = true;
    return nullptr;
  }
  p.screen = glGetUniformLocation(p.program, "u_screen");
  // The samplers keep their units for good.
  glUseProgram(p.program);
  glUniform1i(glGetUniformLocation(p.program, "u_texture"), 0);
  for (int unit = 1; unit <= units; ++unit)
    glUniform1i(glGetUniformLocation(p.program, ("u_atlas" + std::to_string(unit)).c_str()), unit);
  return &p;
}

void GlRenderer::Impl::limit_atlas(int max_side, int max_layers) {
  GLint side = 0, layers = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &side);
  glGetIntegerv(GL_MAX_ARRAY_TEXTURE_LAYERS, &layers);
  drop_atlas();
  UiAtlas::Limits limits;
  limits.max_side = std::min(max_side, static_cast<int>(side));
  limits.max_layers = std::min(max_layers, static_cast<int>(layers));
  ui_atlas = UiAtlas(limits);
}

void GlRenderer::Impl::drop_atlas() {
  if (!atlas_textures.empty()) glDeleteTextures(static_cast<GLsizei>(atlas_textures.size()), atlas_textures.data());
  atlas_textures.clear();
  atlas_capacity.clear();
  ui_atlas.clear();
}

void GlRenderer::Impl::send_to_atlas(const UiAtlasArray& a, int layer, const Image& img) {
  // The image at the layer's top left, its last column and row copied once beyond it where the
  // layer has room: there linear filtering finds what clamping to the image's edge would give.
  const int w = img.width + (img.width < a.width ? 1 : 0), h = img.height + (img.height < a.height ? 1 : 0);
  if (w == img.width && h == img.height) {  // it fills the layer (a page of glyphs): nothing to copy
    glTexSubImage3D(GL_TEXTURE_2D_ARRAY, 0, 0, 0, layer, w, h, 1, GL_RGBA, GL_UNSIGNED_BYTE, img.rgba.data());
    return;
  }
  const std::size_t src_row = static_cast<std::size_t>(img.width) * 4, dst_row = static_cast<std::size_t>(w) * 4;
  atlas_scratch.resize(dst_row * static_cast<std::size_t>(h));
  for (int y = 0; y < h; ++y) {
    const std::uint8_t* src = img.rgba.data() + static_cast<std::size_t>(std::min(y, img.height - 1)) * src_row;
    std::uint8_t* dst = atlas_scratch.data() + static_cast<std::size_t>(y) * dst_row;
    std::memcpy(dst, src, src_row);
    if (w > img.width) std::memcpy(dst + src_row, src + src_row - 4, 4);
  }
  glTexSubImage3D(GL_TEXTURE_2D_ARRAY, 0, 0, 0, layer, w, h, 1, GL_RGBA, GL_UNSIGNED_BYTE, atlas_scratch.data());
  if (atlas_scratch.capacity() > (1u << 20)) std::vector<std::uint8_t>().swap(atlas_scratch);  // big images are rare
}

UiSource GlRenderer::Impl::ui_source(const TextureBank& bank, int id) {
  if (id < 0 || static_cast<std::size_t>(id) >= bank.size()) return {};
  const Image& img = bank.image(id);
  if (img.width <= 0 || img.height <= 0 || img.rgba.size() < static_cast<std::size_t>(img.width) * img.height * 4)
    return {};
  const UiAtlasSlot slot = ui_atlas.place(id, img.width, img.height, img.version);
  if (slot.array < 0) return {-1, ui_texture(bank, id)};  // too big, or no room this frame
  const std::size_t index = static_cast<std::size_t>(slot.array);
  const UiAtlasArray& a = ui_atlas.arrays()[index];
  if (atlas_textures.size() <= index) {
    atlas_textures.resize(index + 1, 0);
    atlas_capacity.resize(index + 1, 0);
  }
  GLuint& texture = atlas_textures[index];
  if (!texture) glGenTextures(1, &texture);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D_ARRAY, texture);
  if (slot.grown || atlas_capacity[index] != a.capacity) {
    // New storage holds nothing: every layer in use is sent again.
    glTexImage3D(GL_TEXTURE_2D_ARRAY, 0, GL_RGBA8, a.width, a.height, a.capacity, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    atlas_capacity[index] = a.capacity;
    for (std::size_t layer = 0; layer < a.owner.size(); ++layer) {
      const int owner = a.owner[layer];
      if (owner < 0 || static_cast<std::size_t>(owner) >= bank.size()) continue;
      const Image& o = bank.image(owner);
      if (ui_atlas.layer_size(o.width, o.height).width != a.width ||
          ui_atlas.layer_size(o.width, o.height).height != a.height ||
          o.rgba.size() < static_cast<std::size_t>(o.width) * o.height * 4)
        continue;  // gone or resized since; it moves when next drawn
      send_to_atlas(a, static_cast<int>(layer), o);
    }
  } else if (slot.upload) {
    send_to_atlas(a, slot.layer, img);
  }
  return {slot.array, 0, static_cast<float>(slot.layer), static_cast<float>(img.width) / static_cast<float>(a.width),
          static_cast<float>(img.height) / static_cast<float>(a.height)};
}

void GlRenderer::Impl::draw_ui_from_atlas(const UiDrawList& ui, const TextureBank& bank, int w, int h) {
  ui_atlas.begin_frame();
  ui_vertices.clear();
  ui_calls.clear();
  UiCall call;
  call.arrays.fill(-1);
  int last_id = -2;
  UiSource source;
  // Half the screen: a hit's flash covers it all, while a bot's plate right under the camera can
  // take a third of it and is not worth a call of its own.
  const float big = software ? 0.5f * static_cast<float>(w) * static_cast<float>(h) : -1;
  bool solid_call = false;  // the current call holds only big solid quads
  bool split_off = false;   // a run of big solid quads has had its own call this frame
  auto next_call = [&](std::size_t first) {
    ui_calls.push_back(call);
    call = UiCall{first, 0, 0, {}};
    call.arrays.fill(-1);
  };
  for (std::size_t i = 0; i < ui.quads.size(); ++i) {
    const UiQuad& q = ui.quads[i];
    if (q.texture != last_id) {  // neighbours mostly share an image
      source = ui_source(bank, q.texture);
      last_id = q.texture;
    }
    // One run of them a frame (the flash): more would cost calls where plates crowd the camera.
    const bool own_call = big > 0 && source.solid() && (q.max.x - q.min.x) * (q.max.y - q.min.y) >= big &&
                          (solid_call || !split_off);
    if (own_call && !solid_call) split_off = true;
    if (call.count > 0 && own_call != solid_call) next_call(i);
    solid_call = own_call;
    // Which unit the image is on in this call; a call whose units are taken ends here.
    float page = -1;
    if (source.single) {
      if (call.single && call.single != source.single) next_call(i);
      call.single = source.single;
      page = 0;
    } else if (source.array >= 0) {
      auto unit = std::find(call.arrays.begin(), call.arrays.end(), source.array);
      if (unit == call.arrays.end()) unit = std::find(call.arrays.begin(), call.arrays.end(), -1);
      if (unit == call.arrays.end()) {
        next_call(i);
        unit = call.arrays.begin();
      }
      *unit = source.array;
      page = static_cast<float>(unit - call.arrays.begin() + 1);
    }
    ++call.count;
    const float l = source.layer, su = source.scale_u, sv = source.scale_v;
    const Color& c = q.color;
    const UiVertex a{q.min.x, q.min.y, q.uv_min.x, q.uv_max.y, c.r, c.g, c.b, c.a, page, l, su, sv};
    const UiVertex b{q.max.x, q.min.y, q.uv_max.x, q.uv_max.y, c.r, c.g, c.b, c.a, page, l, su, sv};
    const UiVertex cc{q.max.x, q.max.y, q.uv_max.x, q.uv_min.y, c.r, c.g, c.b, c.a, page, l, su, sv};
    const UiVertex d{q.min.x, q.max.y, q.uv_min.x, q.uv_min.y, c.r, c.g, c.b, c.a, page, l, su, sv};
    ui_vertices.insert(ui_vertices.end(), {a, b, cc, a, cc, d});
  }
  ui_calls.push_back(call);
  glBindVertexArray(ui_vao);
  glBindBuffer(GL_ARRAY_BUFFER, ui_buffer);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(ui_vertices.size() * sizeof(UiVertex)), ui_vertices.data(),
               GL_STREAM_DRAW);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  for (const UiCall& run : ui_calls) {
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, run.single ? run.single : white);
    int units = 0;  // units are taken from the first on, so the last one taken is the count
    for (int unit = 0; unit < shaders::kUiAtlasUnits; ++unit) {
      const int array = run.arrays[static_cast<std::size_t>(unit)];
      if (array < 0) continue;
      glActiveTexture(static_cast<GLenum>(GL_TEXTURE1 + unit));
      glBindTexture(GL_TEXTURE_2D_ARRAY, atlas_textures[static_cast<std::size_t>(array)]);
      units = unit + 1;
    }
    const UiAtlasProgram* program = ui_atlas_program(units, run.single != 0);
    if (!program) {
      // The program for every unit was linked at start-up and draws any call, only with more work.
      if (!ui_atlas_error.empty()) log_warning("renderer: a smaller interface shader does not build: {}", ui_atlas_error);
      ui_atlas_error.clear();
      program = ui_atlas_program(shaders::kUiAtlasUnits, true);
    }
    glUseProgram(program->program);
    glUniform2f(program->screen, static_cast<float>(w), static_cast<float>(h));
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(run.first * 6), static_cast<GLsizei>(run.count * 6));
    ++draw_calls;
  }
  glActiveTexture(GL_TEXTURE0);
  glDisable(GL_BLEND);
}

void GlRenderer::Impl::draw(const RenderFrame& frame, const TextureBank& bank, const UiDrawList* ui, int w, int h,
                            int samples) {
  draw_calls = 0;
  ui_draw_calls = 0;
  uploaded_rows = 0;
  items_drawn = 0;
  smoothed = edge_smoothing && samples == 0;  // a picture with samples of its own has smooth edges already
  if (smoothed) smoothing.begin(w, h);
  glViewport(0, 0, w, h);
  glClearColor(frame.background.r, frame.background.g, frame.background.b, 1);
  // Depth clears to GL's own default of 1, which nothing changes (desktop GL's glClearDepth is an
  // error on an ES context, and ES has only glClearDepthf).
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  // Meshes are wound by the right-hand rule in the engine's left-handed frame, which the projection
  // shows as clockwise.
  glFrontFace(GL_CW);
  draw_scene(frame, bank, static_cast<float>(h));
  glDisable(GL_CULL_FACE);
  draw_shadows(frame);
  // The interface goes over the smoothed scene as it is: its text and icons are smooth already.
  if (smoothed) {
    smoothing.finish();
    draw_calls += EdgeSmoothing::kDraws;
  }
  if (ui) {
    const int before = draw_calls;
    draw_ui(*ui, bank, w, h);
    ui_draw_calls = draw_calls - before;
  }
  glBindVertexArray(0);
}

GlRenderer::GlRenderer() : impl_(std::make_unique<Impl>()) {}
GlRenderer::~GlRenderer() = default;

std::unique_ptr<GlRenderer> GlRenderer::create(std::string& error) {
  std::unique_ptr<GlRenderer> r(new GlRenderer());
  if (!r->impl_->init(error)) return nullptr;
  return r;
}

void GlRenderer::draw(const RenderFrame& frame, const TextureBank& textures, const UiDrawList* ui, int width,
                      int height) {
  if (width <= 0 || height <= 0) return;
  if (impl_->window_samples < 0) {
    GLint samples = 0;
    glGetIntegerv(GL_SAMPLES, &samples);
    impl_->window_samples = samples;
  }
  impl_->draw(frame, textures, ui, width, height, impl_->window_samples);
}

Image GlRenderer::read_pixels(int width, int height) const {
  Image img(std::max(0, width), std::max(0, height));
  if (img.width == 0 || img.height == 0) return img;
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  std::vector<std::uint8_t> rows(img.rgba.size());
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
  // GL reads from the bottom row up; images keep rows from the top.
  const std::size_t stride = static_cast<std::size_t>(width) * 4;
  for (int y = 0; y < height; ++y)
    std::memcpy(img.rgba.data() + static_cast<std::size_t>(y) * stride,
                rows.data() + static_cast<std::size_t>(height - 1 - y) * stride, stride);
  for (std::size_t i = 3; i < img.rgba.size(); i += 4) img.rgba[i] = 255;
  img.version = 1;
  return img;
}

Image GlRenderer::capture(const RenderFrame& frame, const TextureBank& textures, const UiDrawList* ui, int width,
                          int height) {
  if (width <= 0 || height <= 0) return Image();
  Impl& d = *impl_;
  const int samples = d.capture_samples;
  if (!d.fbo || d.fbo_width != width || d.fbo_height != height || d.fbo_samples != samples) {
    if (!d.fbo) {
      glGenFramebuffers(1, &d.fbo);
      glGenRenderbuffers(1, &d.fbo_color);
      glGenRenderbuffers(1, &d.fbo_depth);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, d.fbo_color);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, d.fbo_depth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, d.fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, d.fbo_color);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, d.fbo_depth);
    if (samples > 0) {
      if (!d.resolve_fbo) {
        glGenFramebuffers(1, &d.resolve_fbo);
        glGenRenderbuffers(1, &d.resolve_color);
      }
      glBindRenderbuffer(GL_RENDERBUFFER, d.resolve_color);
      glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
      glBindFramebuffer(GL_FRAMEBUFFER, d.resolve_fbo);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, d.resolve_color);
    }
    d.fbo_width = width;
    d.fbo_height = height;
    d.fbo_samples = samples;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, d.fbo);
  d.draw(frame, textures, ui, width, height, samples);
  if (samples > 0) {  // each pixel the mean of its samples
    glBindFramebuffer(GL_READ_FRAMEBUFFER, d.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, d.resolve_fbo);
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, d.resolve_fbo);
  }
  Image img = read_pixels(width, height);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return img;
}

bool GlRenderer::es() const { return impl_->es; }

void GlRenderer::drop_caches(const TextureBank& bank) {
  Impl& d = *impl_;
  // Paint layers whose surfaces are gone (a finished battle's floor) go back, and an array left
  // with none in use gives its storage back; the next paint makes a new one.
  for (PaintArray& a : d.arrays) {
    d.free_gone_layers(a, bank);
    if (a.texture && std::all_of(a.owner.begin(), a.owner.end(), [](int o) { return o < 0; })) {
      glDeleteTextures(1, &a.texture);
      a.texture = 0;
      a.capacity = 0;
      a.owner.clear();
    }
  }
  d.smoothing.release();
  // Interface images are sent again when next drawn.
  for (auto& [id, t] : d.ui_textures) glDeleteTextures(1, &t.texture);
  d.ui_textures.clear();
  d.drop_atlas();
}

void GlRenderer::set_ui_from_atlas(bool on) { impl_->ui_from_atlas = on; }
bool GlRenderer::ui_from_atlas() const { return impl_->ui_from_atlas; }
void GlRenderer::limit_ui_atlas(int max_side, int max_layers) { impl_->limit_atlas(max_side, max_layers); }

int GlRenderer::capture_samples() const { return impl_->capture_samples; }

void GlRenderer::set_capture_samples(int samples) { impl_->capture_samples = samples_offered(samples); }

bool GlRenderer::edge_smoothing() const { return impl_->edge_smoothing; }

void GlRenderer::set_edge_smoothing(bool on) { impl_->edge_smoothing = on; }

bool GlRenderer::edge_smoothing_used() const { return impl_->smoothed; }

int GlRenderer::draw_calls() const { return impl_->draw_calls; }
int GlRenderer::ui_draw_calls() const { return impl_->ui_draw_calls; }

int GlRenderer::paint_rows_uploaded() const { return impl_->uploaded_rows; }

int GlRenderer::items_drawn() const { return impl_->items_drawn; }

int GlRenderer::paint_layers() const {
  int layers = 0;
  for (const auto& a : impl_->arrays) layers += a.capacity;
  return layers;
}

}  // namespace platform::render
