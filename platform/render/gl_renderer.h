// Draws a RenderFrame and an interface draw list with OpenGL 3.3 core or OpenGL ES 3.0, whichever the
// current context is (see GlWindow): the same shaders, with the version line and precisions of that
// context in front. GL stays inside the .cpp.
#pragma once

#include <memory>
#include <string>

#include "platform/core/image.h"
#include "platform/core/ui_draw.h"
#include "platform/render/render_system.h"

namespace platform::render {

class GlRenderer {
 public:
  /// Compiles the shaders for the current context and builds the meshes. Null, with `error` set, on failure.
  static std::unique_ptr<GlRenderer> create(std::string& error);
  ~GlRenderer();
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  /// Draws the scene and then the interface over it into the bound framebuffer of this size.
  /// Paint and interface images are uploaded again when their version changes.
  void draw(const RenderFrame& frame, const TextureBank& textures, const UiDrawList* ui, int width, int height);
  /// Draws into an offscreen framebuffer and reads the picture back (rows from the top).
  Image capture(const RenderFrame& frame, const TextureBank& textures, const UiDrawList* ui, int width, int height);
  /// Reads the bound framebuffer back (rows from the top).
  Image read_pixels(int width, int height) const;
  /// True when it was made on an OpenGL ES context (its shaders were compiled as "#version 300 es").
  bool es() const;
  /// Lets go of what can be sent again (the phone's low-memory signal): the paint layers of surfaces
  /// that are gone, paint arrays left empty, and the interface's images.
  void drop_caches(const TextureBank& textures);
  /// Samples per pixel of the pictures `capture` takes: 4 where the context offers multisampling
  /// (edges come out smooth), 0 for plain pictures. `set_capture_samples` asks for another count,
  /// kept within what the context offers (below 2 is plain).
  int capture_samples() const;
  void set_capture_samples(int samples);
  /// Whether pictures drawn without samples per pixel (the window's surface on a software
  /// rasteriser, captures where the context offers no multisampling) go through the full-screen
  /// edge-smoothing pass, under the interface; on by default (`--edge-smoothing off` turns it off).
  bool edge_smoothing() const;
  void set_edge_smoothing(bool on);
  /// True when the last draw or capture went through the edge-smoothing pass.
  bool edge_smoothing_used() const;
  /// Draws the interface from texture arrays that hold its images, in one call for eight sizes of
  /// image at once (on, the default; see README.md for the few cases that take another call), or in
  /// one call per run of quads on one image (off, which gives the same picture).
  void set_ui_from_atlas(bool on);
  bool ui_from_atlas() const;
  /// Holds the atlas to layers of at most `max_side` texels a side and `max_layers` layers an array
  /// (within what the context offers), letting go of what it held: a small device's budget, or a
  /// test's way to fill it.
  void limit_ui_atlas(int max_side, int max_layers);
  /// Draw calls made by the last draw.
  int draw_calls() const;
  /// Of those, the calls that drew the interface (the rest drew the scene and its shadows).
  int ui_draw_calls() const;
  /// Rows of paint images sent to the GPU by the last draw (for tests and the benchmark).
  int paint_rows_uploaded() const;
  /// Items of the frame that the last draw sent to the GPU: those that may be in view and show a face.
  int items_drawn() const;
  /// Paint layers held on the GPU, used or free (for tests).
  int paint_layers() const;

 private:
  GlRenderer();
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform::render
