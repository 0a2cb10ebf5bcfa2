// A full-screen pass that smooths the stair-steps of edges in a picture drawn without
// multisampling: it finds edges by the contrast of brightness between neighbouring pixels, follows
// each along its length, and blends every pixel on it with its neighbour across the edge by how
// far along the step it lies. It costs a few texture reads a pixel, where multisampling on a
// software rasteriser costs as much again as the frame. GL stays inside the .cpp; it runs on
// OpenGL 3.3 core and OpenGL ES 3.0 alike.
#pragma once

#include <string>

namespace platform::render {

class EdgeSmoothing {
 public:
  EdgeSmoothing() = default;
  ~EdgeSmoothing();
  EdgeSmoothing(const EdgeSmoothing&) = delete;
  EdgeSmoothing& operator=(const EdgeSmoothing&) = delete;

  /// Compiles the pass for the current context (`es`: an OpenGL ES one); false with `error` set.
  bool init(bool es, std::string& error);
  /// Binds a picture of its own of this size (colour and depth) in place of the bound draw
  /// framebuffer, which it remembers; what is drawn next goes into it. Called before the scene.
  void begin(int width, int height);
  /// Draws the picture smoothed into the framebuffer that `begin` replaced and leaves that one
  /// bound, with blending, depth test and culling off. Called after the scene, before the interface.
  void finish();
  /// Draw calls that `finish` makes.
  static constexpr int kDraws = 2;
  /// Lets go of the picture's storage (the phone's low-memory signal); the next `begin` makes it again.
  void release();

 private:
  unsigned program_ = 0, mark_program_ = 0, vao_ = 0;
  unsigned fbo_ = 0, color_ = 0, depth_ = 0;  // the picture that the scene draws into
  int replaced_ = 0;                            // the draw framebuffer that `begin` found bound
  int u_picture_ = -1, u_texel_ = -1, u_mark_picture_ = -1;
  int width_ = 0, height_ = 0;
};

}  // namespace platform::render
