#include "platform/navigation/navmesh_cache.h"

#include <cstring>
#include <type_traits>

namespace platform {

namespace {

// The key reads the settings as six floats: a new field must join it.
static_assert(sizeof(NavBuildSettings) == 6 * sizeof(float));
static_assert(std::is_trivially_copyable_v<NavBuildSettings>);

// FNV-1a over raw bytes: floats by their bits, so that 0 and -0 or two NaNs stay apart.
void mix(std::uint64_t& h, const void* bytes, std::size_t size) {
  const auto* p = static_cast<const unsigned char*>(bytes);
  for (std::size_t i = 0; i < size; ++i) {
    h ^= p[i];
    h *= 1099511628211ull;
  }
}

template <class T>
void mix_vector(std::uint64_t& h, const std::vector<T>& v) {
  const std::uint64_t n = v.size();
  mix(h, &n, sizeof n);
  if (!v.empty()) mix(h, v.data(), v.size() * sizeof(T));
}

std::uint64_t hash_of(const NavGeometry& g, const NavBuildSettings& s) {
  std::uint64_t h = 14695981039346656037ull;
  mix_vector(h, g.vertices);
  mix_vector(h, g.triangles);
  mix_vector(h, g.walkable);
  mix(h, &s, sizeof s);
  return h;
}

template <class T>
bool same_bytes(const std::vector<T>& a, const std::vector<T>& b) {
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

bool same_input(const NavGeometry& a, const NavBuildSettings& as, const NavGeometry& b, const NavBuildSettings& bs) {
  return same_bytes(a.vertices, b.vertices) && same_bytes(a.triangles, b.triangles) &&
         same_bytes(a.walkable, b.walkable) && std::memcmp(&as, &bs, sizeof as) == 0;
}

}  // namespace

NavMeshCache::NavMeshCache(std::size_t capacity) : capacity_(capacity == 0 ? 1 : capacity) {}

NavMeshCache& NavMeshCache::shared() {
  static NavMeshCache cache;
  return cache;
}

NavMeshCache::Data NavMeshCache::find(std::uint64_t hash, const NavGeometry& g, const NavBuildSettings& s) const {
  for (const Entry& e : entries_)
    if (e.hash == hash && same_input(e.geometry, e.settings, g, s)) return e.data;
  return nullptr;
}

NavMeshCache::Data NavMeshCache::find_or_build(const NavGeometry& g, const NavBuildSettings& s, std::string& error) {
  const std::uint64_t hash = hash_of(g, s);
  {
    std::lock_guard lock(mutex_);
    if (Data d = find(hash, g, s)) {
      ++hits_;
      return d;
    }
  }
  // Built outside the lock so that battles on other threads are not held up; two threads that
  // build the same floor at once make the same bytes, and the first one stored is kept.
  std::vector<unsigned char> packed = build_navmesh_data(g, s, error);
  std::lock_guard lock(mutex_);
  ++builds_;
  if (packed.empty()) return nullptr;
  if (Data d = find(hash, g, s)) return d;
  Data data = std::make_shared<const std::vector<unsigned char>>(std::move(packed));
  if (entries_.size() >= capacity_) entries_.pop_front();
  entries_.push_back(Entry{hash, g, s, data});
  return data;
}

std::uint64_t NavMeshCache::hits() const {
  std::lock_guard lock(mutex_);
  return hits_;
}

std::uint64_t NavMeshCache::builds() const {
  std::lock_guard lock(mutex_);
  return builds_;
}

}  // namespace platform
