#include "platform/ui/text_engine.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <mutex>
#include <tuple>
#include <vector>

#include "platform/core/log.h"

#ifndef TILEFALL_FONT_DIR
#define TILEFALL_FONT_DIR "/usr/share/fonts/truetype/nanum"
#endif
#ifndef TILEFALL_FALLBACK_FONTS
#define TILEFALL_FALLBACK_FONTS \
  "/usr/share/fonts/truetype/ancient-scripts/Symbola_hint.ttf:/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
#endif

namespace platform::ui {

namespace {
constexpr int kPage = 1024;
constexpr int kMaxPixelSize = 256;

bool is_wide(char32_t cp) {
  return (cp >= 0x1100 && cp <= 0x115F) || (cp >= 0x2E80 && cp <= 0xA4CF) || (cp >= 0xAC00 && cp <= 0xD7A3) ||
         (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFF00 && cp <= 0xFF60) || (cp >= 0x1F300 && cp <= 0x1FAFF);
}
// Characters that only join or vary their neighbours (an emoji's presentation selector, the joiner
// of a family emoji): they take no room and draw nothing, rather than a box.
bool is_invisible(char32_t cp) {
  return (cp >= 0xFE00 && cp <= 0xFE0F) || (cp >= 0x200B && cp <= 0x200F) || (cp >= 0xE0020 && cp <= 0xE007F) ||
         (cp >= 0xE0100 && cp <= 0xE01EF);
}
int pixel_key(float size) { return std::clamp(static_cast<int>(std::lround(size)), 1, kMaxPixelSize); }
}  // namespace

// SDL_ttf keeps one FreeType library and a start count for the whole process, and neither may be
// used from two threads at once; worlds that run side by side on threads share this lock.
static std::mutex& ttf_lock() {
  static std::mutex m;
  return m;
}

struct TextEngine::Impl {
  TextureBank& bank;
  bool ttf = false;
  std::string regular_path, bold_path;
  std::map<std::pair<int, bool>, TTF_Font*> fonts;
  std::vector<std::string> fallback_paths;
  std::map<std::pair<std::size_t, int>, TTF_Font*> fallback_fonts;  // (fallback, pixel size)
  std::map<char32_t, int> font_of;                                   // which font draws a character
  std::map<std::tuple<int, bool, char32_t>, GlyphBox> glyphs;
  // Shelf packing in the current atlas page.
  int page = -1, pages = 0, shelf_x = 0, shelf_y = 0, shelf_h = 0;
  std::vector<int> held;  // bank ids of the pages that hold glyphs now

  explicit Impl(TextureBank& b) : bank(b) {}
  ~Impl() {
    std::lock_guard<std::mutex> lock(ttf_lock());
    for (auto& [k, f] : fonts) TTF_CloseFont(f);
    for (auto& [k, f] : fallback_fonts)
      if (f) TTF_CloseFont(f);
    if (ttf) TTF_Quit();
  }

  // Call with ttf_lock held; the mutex is not recursive, so this must not lock it again.
  TTF_Font* font(int px, bool bold) {
    auto key = std::make_pair(px, bold);
    if (auto it = fonts.find(key); it != fonts.end()) return it->second;
    TTF_Font* f = TTF_OpenFont((bold ? bold_path : regular_path).c_str(), px);
    if (f) TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
    fonts[key] = f;
    return f;
  }

  TTF_Font* fallback(std::size_t index, int px) {
    auto key = std::make_pair(index, px);
    if (auto it = fallback_fonts.find(key); it != fallback_fonts.end()) return it->second;
    TTF_Font* f = TTF_OpenFont(fallback_paths[index].c_str(), px);
    if (f) TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
    fallback_fonts[key] = f;
    return f;
  }

  // 0 for the main font, 1 + i for fallback i, -1 when none has the character. The caller holds
  // the lock.
  int find_font(char32_t cp) {
    if (auto it = font_of.find(cp); it != font_of.end()) return it->second;
    int found = -1;
    if (TTF_Font* main = font(32, false); main && TTF_GlyphIsProvided32(main, static_cast<Uint32>(cp))) found = 0;
    for (std::size_t i = 0; found < 0 && i < fallback_paths.size(); ++i)
      if (TTF_Font* f = fallback(i, 32); f && TTF_GlyphIsProvided32(f, static_cast<Uint32>(cp)))
        found = static_cast<int>(i) + 1;
    font_of[cp] = found;
    return found;
  }

  void new_page() {
    // The number keeps rising after drop_atlas too, so each page gets a name this engine has not
    // used.
    page = bank.id("ui/glyphs/" + std::to_string(pages++));
    held.push_back(page);
    Image img(kPage, kPage, Color{1, 1, 1, 0});
    img.version = bank.image(page).version + 1;
    bank.image(page) = std::move(img);
    shelf_x = shelf_y = shelf_h = 0;
  }

  // Finds room for a w x h bitmap; false if it cannot fit on any page.
  bool place(int w, int h, int& x, int& y) {
    if (w > kPage || h > kPage) return false;
    if (page < 0) new_page();
    // A full row starts a new shelf: at shelf_x 1000, a glyph 30 wide would end at 1030, past
    // 1024. The one-pixel gaps keep neighbours apart when the texture is sampled.
    if (shelf_x + w > kPage) { shelf_y += shelf_h + 1; shelf_x = 0; shelf_h = 0; }
    // A new page resets the shelf to its corner; room left on the old page is not used again.
    if (shelf_y + h > kPage) new_page();
    x = shelf_x;
    y = shelf_y;
    shelf_x += w + 1;
    shelf_h = std::max(shelf_h, h);
    return true;
  }

  GlyphBox rasterise(char32_t cp, int px, bool bold) {
    GlyphBox g;
    if (is_invisible(cp)) return g;
    const int which = find_font(cp);
    TTF_Font* f = which > 0 ? fallback(static_cast<std::size_t>(which - 1), px) : font(px, bold);
    if (!f) return metrics_glyph(cp, static_cast<float>(px));
    int minx = 0, maxx = 0, miny = 0, maxy = 0, adv = 0;
    if (TTF_GlyphMetrics32(f, static_cast<Uint32>(cp), &minx, &maxx, &miny, &maxy, &adv) != 0)
      return metrics_glyph(cp, static_cast<float>(px));
    g.advance = static_cast<float>(adv);
    if (cp == U' ' || cp == U'\t') return g;
    SDL_Surface* s = TTF_RenderGlyph32_Blended(f, static_cast<Uint32>(cp), SDL_Color{255, 255, 255, 255});
    if (!s) return g;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    if (!rgba) return g;
    // The rendered bitmap is one line tall with the baseline at the font's ascent. A fallback
    // font's lines are taller than the main font's, so its glyph keeps only the rows it inks.
    const int asc = TTF_FontAscent(f);
    int first = 0, rows = rgba->h;
    if (which > 0) {
      first = std::clamp(asc - maxy, 0, rgba->h);
      rows = std::clamp(asc - miny, first, rgba->h) - first;
    }
    int x = 0, y = 0;
    if (rows > 0 && place(rgba->w, rows, x, y)) {
      Image& img = bank.image(page);
      SDL_LockSurface(rgba);
      for (int row = 0; row < rows; ++row) {
        const auto* src =
            static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::size_t>(first + row) * rgba->pitch;
        auto* dst = img.rgba.data() + (static_cast<std::size_t>(y + row) * kPage + x) * 4;
        std::copy(src, src + static_cast<std::size_t>(rgba->w) * 4, dst);
      }
      SDL_UnlockSurface(rgba);
      ++img.version;
      g.left = 0;
      g.right = static_cast<float>(rgba->w);
      g.top = static_cast<float>(asc - first);
      g.bottom = static_cast<float>(asc - first - rows);
      g.texture = page;
      g.uv_min = {static_cast<float>(x) / kPage, static_cast<float>(y) / kPage};
      g.uv_max = {static_cast<float>(x + rgba->w) / kPage, static_cast<float>(y + rows) / kPage};
    }
    SDL_FreeSurface(rgba);
    return g;
  }

  static GlyphBox metrics_glyph(char32_t cp, float size) {
    GlyphBox g;
    if (is_invisible(cp)) return g;
    g.advance = size * (is_wide(cp) ? 1.0f : 0.5f);
    return g;
  }
};

std::vector<std::string> TextEngine::default_fallback_fonts() {
  std::vector<std::string> out;
  const std::string list = TILEFALL_FALLBACK_FONTS;
  for (std::size_t at = 0; at <= list.size();) {
    const std::size_t end = std::min(list.find(':', at), list.size());
    if (end > at) out.push_back(list.substr(at, end - at));
    at = end + 1;
  }
  return out;
}

TextEngine::TextEngine(TextureBank& bank, Mode mode) : TextEngine(bank, mode, default_fallback_fonts()) {}

TextEngine::TextEngine(TextureBank& bank, Mode mode, std::vector<std::string> fallback_fonts)
    : impl_(std::make_unique<Impl>(bank)) {
  if (mode == Mode::Metrics) return;
  {
    // A fallback font that is not there leaves its characters to the main font's box.
    std::error_code ec;
    for (auto& path : fallback_fonts)
      if (std::filesystem::is_regular_file(path, ec)) impl_->fallback_paths.push_back(std::move(path));
  }
  impl_->regular_path = std::string(TILEFALL_FONT_DIR) + "/NanumGothic.ttf";
  impl_->bold_path = std::string(TILEFALL_FONT_DIR) + "/NanumGothicBold.ttf";
  std::error_code ec;
  if (!std::filesystem::is_regular_file(impl_->regular_path, ec)) {
    log_warning("ui: font {} is missing; text is laid out but not drawn", impl_->regular_path);
    return;
  }
  if (!std::filesystem::is_regular_file(impl_->bold_path, ec)) impl_->bold_path = impl_->regular_path;
  std::lock_guard<std::mutex> lock(ttf_lock());
  if (TTF_Init() != 0) {
    log_warning("ui: SDL_ttf cannot start ({}); text is laid out but not drawn", TTF_GetError());
    return;
  }
  impl_->ttf = true;
  if (!impl_->font(32, false)) {
    log_warning("ui: cannot open {}; text is laid out but not drawn", impl_->regular_path);
    TTF_Quit();
    impl_->fonts.clear();
    impl_->ttf = false;
  }
}

// Defined here because deleting Impl needs its complete type.
TextEngine::~TextEngine() = default;

bool TextEngine::draws_glyphs() const { return impl_->ttf; }
int TextEngine::atlas_pages() const { return impl_->pages; }
int TextEngine::atlas_pages_held() const { return static_cast<int>(impl_->held.size()); }

void TextEngine::drop_atlas() {
  Impl& d = *impl_;
  for (int id : d.held) d.bank.release(id);
  d.held.clear();
  d.glyphs.clear();
  d.page = -1;
  d.shelf_x = d.shelf_y = d.shelf_h = 0;
  if (!d.ttf) return;
  // The fonts at each size go too; the one the start-up check opened is opened again on demand.
  std::lock_guard<std::mutex> lock(ttf_lock());
  for (auto& [k, f] : d.fonts) TTF_CloseFont(f);
  d.fonts.clear();
  for (auto& [k, f] : d.fallback_fonts)
    if (f) TTF_CloseFont(f);
  d.fallback_fonts.clear();
}

int TextEngine::font_of(char32_t cp) {
  if (!impl_->ttf) return 0;
  std::lock_guard<std::mutex> lock(ttf_lock());
  return impl_->find_font(cp);
}

GlyphBox TextEngine::glyph(char32_t cp, float pixel_size, bool bold) {
  const int px = pixel_key(pixel_size);
  const float k = pixel_size / static_cast<float>(px);
  // Metrics ignore weight, so bold and regular share one entry in that mode.
  auto key = std::make_tuple(px, impl_->ttf && bold, cp);
  auto it = impl_->glyphs.find(key);
  if (it == impl_->glyphs.end()) {
    // The lock is taken only on a cache miss, and only when SDL_ttf will be called.
    std::unique_lock<std::mutex> lock(ttf_lock(), std::defer_lock);
    if (impl_->ttf) lock.lock();
    GlyphBox g = impl_->ttf ? impl_->rasterise(cp, px, bold) : Impl::metrics_glyph(cp, static_cast<float>(px));
    it = impl_->glyphs.emplace(key, g).first;
  }
  // Scales a copy, leaving the cached box at its whole size: for 20.4 drawn from 20, k is 1.02 and
  // an advance of 10 becomes 10.2.
  GlyphBox g = it->second;
  // Glyphs are rasterised at whole pixel sizes and stretched by the small remainder.
  g.advance *= k;
  g.left *= k;
  g.right *= k;
  g.top *= k;
  g.bottom *= k;
  return g;
}

float TextEngine::kerning(char32_t prev, char32_t cp, float pixel_size, bool bold) {
  if (!impl_->ttf || prev == 0) return 0;
  const int px = pixel_key(pixel_size);
  std::lock_guard<std::mutex> lock(ttf_lock());
  // Pairs across two fonts have no kerning.
  if (impl_->find_font(prev) > 0 || impl_->find_font(cp) > 0) return 0;
  TTF_Font* f = impl_->font(px, bold);
  if (!f) return 0;
  return static_cast<float>(TTF_GetFontKerningSizeGlyphs32(f, static_cast<Uint32>(prev), static_cast<Uint32>(cp))) *
         pixel_size / static_cast<float>(px);
}

float TextEngine::line_height(float pixel_size, bool bold) {
  const int px = pixel_key(pixel_size);
  if (impl_->ttf) {
    std::lock_guard<std::mutex> lock(ttf_lock());
    if (TTF_Font* f = impl_->font(px, bold)) return static_cast<float>(TTF_FontLineSkip(f)) * pixel_size / px;
  }
  // Also used when the font fails to open at this size; 20 pixels give a line of 24.
  return pixel_size * 1.2f;
}

float TextEngine::ascent(float pixel_size, bool bold) {
  const int px = pixel_key(pixel_size);
  if (impl_->ttf) {
    std::lock_guard<std::mutex> lock(ttf_lock());
    if (TTF_Font* f = impl_->font(px, bold)) return static_cast<float>(TTF_FontAscent(f)) * pixel_size / px;
  }
  // The matching fallback puts the baseline of 20-pixel text 18 below the line's top.
  return pixel_size * 0.9f;
}

}  // namespace platform::ui
