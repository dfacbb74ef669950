#pragma once
// A hash of what a scene holds: every node's name, activity, layer and transform, in tree order.
// Headless runs print it frame by frame to show that two runs did exactly the same thing.

#include <cstdint>
#include <cstring>
#include <string_view>

#include "engine/scene/Scene.h"

namespace engine {

/// 64-bit FNV-1a, fed field by field.
class StateHasher {
 public:
  /// Mixes n raw bytes in.
  void bytes(const void* data, std::size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < n; ++i) h_ = (h_ ^ p[i]) * 1099511628211ull;
  }
  /// Mixes a text in, ended by a zero byte.
  void text(std::string_view s) {
    bytes(s.data(), s.size());
    bytes("\0", 1);
  }
  /// Mixes a number in, bit for bit.
  void number(double v) { bytes(&v, sizeof v); }
  /// Mixes an integer in.
  void integer(std::int64_t v) { bytes(&v, sizeof v); }
  /// Mixes the three components in.
  void vec(Vec3 v) {
    bytes(&v.x, sizeof(float));
    bytes(&v.y, sizeof(float));
    bytes(&v.z, sizeof(float));
  }
  /// The hash so far.
  std::uint64_t value() const { return h_; }

 private:
  std::uint64_t h_ = 1469598103934665603ull;
};

/// Feeds every node of the scene into the hasher.
inline void hashSceneState(const Scene& scene, StateHasher& h) {
  scene.forEachNode([&](SceneNode& n) {
    h.text(n.name());
    h.integer(n.activeSelf() ? 1 : 0);
    h.integer(n.layer());
    h.vec(n.localPosition());
    Quat q = n.localRotation();
    h.bytes(&q, sizeof q);
    h.vec(n.localScale());
    h.integer(static_cast<std::int64_t>(n.components().size()));
  });
}

}  // namespace engine
