#pragma once
// Editor helper drawings. Components draw into a Gizmos recorder from onDrawGizmos; the editor
// view (or a test) reads the recorded lines and shapes. Nothing is drawn by the engine itself.

#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vec.h"

namespace engine {

class Scene;

class Gizmos {
 public:
  enum class ShapeKind { WireSphere, Sphere, WireCube, Cube };
  struct Line {
    Vec3 from, to;
    Rgba color;
  };
  struct Shape {
    ShapeKind kind;
    Vec3 center;
    Vec3 size;     ///< cubes: edge lengths; spheres: (2r, 2r, 2r)
    float radius;  ///< spheres: the radius; cubes: 0
    Rgba color;
  };

  Rgba color = Rgba::white();  ///< colour of what is drawn next

  void drawLine(Vec3 from, Vec3 to);        ///< a segment
  void drawRay(Vec3 from, Vec3 direction);  ///< the segment from, from + direction
  /// A sphere outline, in the editor view only.
  void drawWireSphere(Vec3 center, float radius);
  /// A solid sphere, in the editor view only.
  void drawSphere(Vec3 center, float radius);
  /// A box outline, in the editor view only.
  void drawWireCube(Vec3 center, Vec3 size);
  /// A solid box, in the editor view only.
  void drawCube(Vec3 center, Vec3 size);

  const std::vector<Line>& lines() const { return lines_; }     ///< lines and rays, in order
  const std::vector<Shape>& shapes() const { return shapes_; }  ///< spheres and cubes, in order
  /// Forgets everything recorded; the colour goes back to white.
  void clear();

  /// Clears, then calls onDrawGizmos of every enabled component on an active node of `scene`,
  /// depth first. The colour is reset to white before each component.
  void drawScene(const Scene& scene);

 private:
  std::vector<Line> lines_;
  std::vector<Shape> shapes_;
};

}  // namespace engine
