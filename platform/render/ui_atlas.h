// Where the interface's images live on the GPU, so that a whole interface draws in one call: texture
// arrays whose layers are powers of two on each side, one image per layer at the layer's top left.
//
// An image at a layer's origin, with its last column and row copied once beyond its edge, samples
// exactly as it does from a texture of its own under linear filtering: its uv only scales by the
// image's share of the layer (a power of two, so the scaling loses no bit), and the copied edge
// stands in for clamping. The GL backend sends the pixels; this class only decides where they go,
// so that its choices can be tested without a GPU.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

namespace platform::render {

/// One texture array of the atlas: layers of one size, each holding one image or free.
struct UiAtlasArray {
  int width = 0, height = 0;  // of every layer
  int capacity = 0;           // layers its storage holds; it grows up to its limit (see UiAtlas::place)
  int limit = 0;              // the most layers it may have
  std::vector<int> owner;     // image id per layer, -1 when free
  std::vector<std::uint64_t> last_used;  // the frame each layer was last asked for
};

/// Where one image is drawn from.
struct UiAtlasSlot {
  int array = -1;       // index into UiAtlas::arrays(), -1 when the image draws from a texture of its own
  int layer = -1;
  bool upload = false;  // the layer does not hold these pixels yet: send them
  bool grown = false;   // the array's storage grew and holds nothing: make it again and send every owner
};

class UiAtlas {
 public:
  /// How big the atlas may get; the GL backend passes what the context offers.
  struct Limits {
    int max_side = 2048;                     // the largest layer's side; wider or taller images stay out
    int max_layers = 256;                    // layers of one array
    std::size_t max_array_bytes = 64u << 20;  // storage of one array, which caps the layers of big sizes
  };

  explicit UiAtlas(Limits limits);
  UiAtlas() : UiAtlas(Limits{}) {}

  /// The layer size that an image of `width` by `height` goes into: each side the next power of
  /// two with room for the copied edge (a side that is a power of two already needs none), at
  /// least 64, so that the small images (flags, icons, arrows) share one array and a call samples
  /// few; {0, 0} when the image is empty or too big for the atlas.
  struct Size {
    int width = 0, height = 0;
  };
  Size layer_size(int width, int height) const;

  /// Starts a frame: from now on only images not asked for in this frame may be pushed out.
  void begin_frame();
  /// The layer for image `id` at `version`, making room when it has none: a free layer, then a
  /// grown array (doubled, or one layer more where a layer takes 1 MB or more), then the layer
  /// asked for longest ago (an image of an earlier frame, which is sent again when next asked for). An image too big, or one that finds every layer of its array in
  /// use this frame, gets array -1 and is drawn on its own.
  UiAtlasSlot place(int id, int width, int height, std::uint64_t version);
  /// Forgets every image and array (the GPU storage was let go).
  void clear();

  /// The arrays made so far, in the order they were made.
  const std::vector<UiAtlasArray>& arrays() const { return arrays_; }
  /// Images pushed out to make room, since the atlas was made.
  int evictions() const { return evictions_; }
  /// Requests that found no room (too big, or a full array all in use this frame).
  int left_out() const { return left_out_; }

 private:
  struct Entry {
    int array = -1, layer = -1, width = 0, height = 0;
    std::uint64_t version = 0;
  };
  int array_for(Size size);
  int free_layer(UiAtlasArray& a, bool& grown);
  void let_go(int id);

  Limits limits_;
  std::vector<UiAtlasArray> arrays_;
  std::map<int, Entry> entries_;
  std::uint64_t frame_ = 1;
  int evictions_ = 0, left_out_ = 0;
};

}  // namespace platform::render
