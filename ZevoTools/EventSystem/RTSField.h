#pragma once
// How a target-transform record is stored in scene files:
//   {"position": [x, y, z], "rotation": [x, y, z, w] or Euler [x, y, z], "scale": [x, y, z],
//    "moveSpeed": s, "rotateSpeed": s, "scaleSpeed": s}
// Members left out keep their values; unknown ones are refused.

#include "ZevoTools/Move/RTS.h"
#include "engine/scene/Reflection.h"

namespace engine {

template <>
struct FieldCodec<ZevoTools::Move::RTS> {
  /// The record's fields, declared once.
  static const TypeInfo& info() {
    static const TypeInfo type = [] {
      using ZevoTools::Move::RTS;
      TypeInfo t;
      t.name = "RTS";
      t.type = std::type_index(typeid(RTS));
      TypeBuilder<RTS> b(t);
      b.field("position", &RTS::position)
          .field("rotation", &RTS::rotation)
          .field("scale", &RTS::scale)
          .field("moveSpeed", &RTS::moveSpeed)
          .field("rotateSpeed", &RTS::rotateSpeed)
          .field("scaleSpeed", &RTS::scaleSpeed);
      return t;
    }();
    return type;
  }
  /// Writes all six fields.
  static Json save(const ZevoTools::Move::RTS& v, SaveContext& c) { return saveFields(info(), &v, c); }
  /// Reads the fields given.
  static void load(ZevoTools::Move::RTS& v, const Json& j, LoadContext& c) { loadFields(info(), &v, j, c); }
  /// Copies all six fields, as a clone does.
  static void copy(const ZevoTools::Move::RTS& from, ZevoTools::Move::RTS& to, CloneContext& c) {
    copyFields(info(), &from, &to, c);
  }
};

}  // namespace engine
