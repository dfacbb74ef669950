#include "render/DrawList.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Layers.h"
#include "engine/loop/Time.h"
#include "engine/physics/Collider.h"
#include "engine/records/Animator.h"
#include "engine/records/CanvasGroup.h"
#include "engine/records/ModelRenderer.h"
#include "engine/records/ParticleEffect.h"
#include "engine/records/TextLabel.h"
#include "engine/records/UiButton.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneNode.h"
#include "render/Poses.h"

namespace render {

using engine::Mat4;
using engine::Rgba;
using engine::Vec2;
using engine::Vec3;

namespace {

// The cofactor matrix of the upper 3x3: the inverse transpose times the determinant, which
// turns normals correctly under any scale (the shader normalises); sign-corrected for mirrors.
void normalMatrix(const Mat4& m, float out[9]) {
  auto a = [&](int r, int c) { return m(r, c); };
  float c00 = a(1, 1) * a(2, 2) - a(1, 2) * a(2, 1);
  float c01 = a(1, 2) * a(2, 0) - a(1, 0) * a(2, 2);
  float c02 = a(1, 0) * a(2, 1) - a(1, 1) * a(2, 0);
  float c10 = a(0, 2) * a(2, 1) - a(0, 1) * a(2, 2);
  float c11 = a(0, 0) * a(2, 2) - a(0, 2) * a(2, 0);
  float c12 = a(0, 1) * a(2, 0) - a(0, 0) * a(2, 1);
  float c20 = a(0, 1) * a(1, 2) - a(0, 2) * a(1, 1);
  float c21 = a(0, 2) * a(1, 0) - a(0, 0) * a(1, 2);
  float c22 = a(0, 0) * a(1, 1) - a(0, 1) * a(1, 0);
  float det = a(0, 0) * c00 + a(0, 1) * c01 + a(0, 2) * c02;
  // Column-major mat3 of the cofactor matrix itself: column j holds the cofactors (0..2, j).
  const float cols[9] = {c00, c10, c20, c01, c11, c21, c02, c12, c22};
  // Brought to about unit size: pixel-sized screen-space meshes would give huge cofactors.
  float largest = 0;
  for (float c : cols) largest = std::max(largest, std::abs(c));
  float s = largest > 0 ? 1.0f / largest : 1.0f;
  if (det < 0) s = -s;
  for (int i = 0; i < 9; ++i) out[i] = cols[i] * s;
}

float footOf(engine::MeshShape shape) {
  switch (shape) {
    case engine::MeshShape::Capsule:
    case engine::MeshShape::Cylinder: return -1;
    case engine::MeshShape::Box:
    case engine::MeshShape::Sphere: return -0.5f;
    default: return 0;
  }
}

}  // namespace

void DrawList::gather(engine::Engine& eng, Vec3 cameraPosition, Vec3 cameraForward, const Mat4* viewProj) {
  cameraPosition_ = cameraPosition;
  cameraForward_ = cameraForward;
  cull_ = viewProj != nullptr;
  if (viewProj) {
    // The view's six planes from the rows of its matrix, normals inward and unit length.
    const Mat4& m = *viewProj;
    auto row = [&](int r) { return engine::Vec4{m(r, 0), m(r, 1), m(r, 2), m(r, 3)}; };
    const engine::Vec4 w = row(3);
    for (int i = 0; i < 3; ++i) {
      const engine::Vec4 r = row(i);
      planes_[2 * i] = {w.x + r.x, w.y + r.y, w.z + r.z, w.w + r.w};
      planes_[2 * i + 1] = {w.x - r.x, w.y - r.y, w.z - r.z, w.w - r.w};
    }
    for (engine::Vec4& p : planes_) {
      const float len = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
      if (len > 0) p = {p.x / len, p.y / len, p.z / len, p.w / len};
    }
  }
  glyphs = 0;
  for (MeshBatch& b : batches) {
    b.data.clear();
    b.order.clear();
  }
  for (ModelBatch& b : modelBatches) b.data.clear();
  jointTexelCount = 0;
  particles.clear();
  spriteData.clear();
  ui.clear();
  veils.clear();
  buttonRects_.clear();
  const double now = eng.time().time;
  for (engine::Scene* scene : {&eng.activeScene(), &eng.persistentScene()})
    for (const auto& root : scene->roots()) visit(*root, now, false);
  addTapMarks(eng);
}

void DrawList::addTapMarks(engine::Engine& eng) {
  floorMarks_.clear();
  screenMarks_.clear();
  gatherTapMarks(eng, buttonRects_, floorMarks_, screenMarks_);
  // Under the members' shadows and the particles: the shade goes first.
  std::vector<float>& marks = markScratch_;
  marks.clear();
  for (const FloorMark& m : floorMarks_)
    marks.insert(marks.end(), {m.centre.x, m.centre.y, m.centre.z, m.size, m.color.r, m.color.g, m.color.b, m.color.a,
                               static_cast<float>(m.kind), m.param});
  spriteData.insert(spriteData.begin(), marks.begin(), marks.end());
  // Over everything else on the screen: a dark rim under a light sign reads on any ground.
  for (const ScreenMark& m : screenMarks_) {
    const bool arc = m.kind == ScreenMark::Arc;
    const float mode = arc ? 3.0f : 2.0f;
    // An arc's rim is the whole ring: the track the arc fills.
    addSign(m.centre, m.radius, m.thickness + 5, Rgba{0.05f, 0.05f, 0.08f, 0.55f * m.color.a}, mode, 1.0f);
    addSign(m.centre, m.radius, m.thickness, m.color, mode, arc ? m.share : 0.0f);
  }
}

void DrawList::addSign(Vec2 centre, float radius, float thickness, Rgba c, float mode, float share) {
  const float half = radius + thickness + 2;
  auto v = [&](float dx, float dy) {
    ui.push_back({centre.x + dx, centre.y + dy, dx, dy, c.r, c.g, c.b, c.a, mode, radius, thickness, share});
  };
  v(-half, -half), v(half, -half), v(half, half), v(-half, -half), v(half, half), v(-half, half);
}

void DrawList::visit(const engine::SceneNode& node, double time, bool plainHidden) {
  if (!node.activeInHierarchy()) return;
  // Backdrops and buttons go under the labels of the same node, whatever the component order.
  const engine::Animator* animator = nullptr;
  for (const auto& c : node.components()) {
    if (c->isDestroyed() || !c->enabled()) {
      if (!c->isDestroyed() && !animator) animator = dynamic_cast<const engine::Animator*>(c.get());
      continue;
    }
    if (dynamic_cast<const engine::CanvasGroup*>(c.get())) addPanel(node);
    else if (auto* button = dynamic_cast<const engine::UiButton*>(c.get())) addButton(node, *button);
    else if (auto* model = dynamic_cast<const engine::ModelRenderer*>(c.get())) {
      // A model drawn hides the plain shapes standing in for it, here and below.
      if (model->visible && addModel(node, *model)) plainHidden = true;
    } else if (!animator) animator = dynamic_cast<const engine::Animator*>(c.get());
  }
  if (animator && node.layer() != engine::kUiLayer) addShadow(node);
  for (const auto& c : node.components()) {
    if (c->isDestroyed() || !c->enabled()) continue;
    engine::SceneComponent* comp = c.get();
    if (auto* mesh = dynamic_cast<engine::MeshRenderer*>(comp)) {
      if (!plainHidden) addMesh(node, *mesh, time);
    } else if (auto* label = dynamic_cast<engine::TextLabel*>(comp)) {
      addLabel(node, *label);
    } else if (auto* fx = dynamic_cast<engine::ParticleEffect*>(comp)) {
      collectParticles(*fx, node.position(), time, static_cast<std::uint32_t>(fx->id()), particles);
    }
  }
  for (const auto& child : node.children()) visit(*child, time, plainHidden);
}

bool DrawList::outOfView(const Mat4& world, const Sphere& bounds, float scale) const {
  if (!cull_) return false;
  const Vec3 c = world.multiplyPoint3x4(bounds.centre);
  const float r = bounds.radius * std::abs(scale);
  for (const engine::Vec4& p : planes_)
    if (p.x * c.x + p.y * c.y + p.z * c.z + p.w < -r) return true;
  return false;
}

DrawList::ModelEntry* DrawList::modelEntry(const engine::ModelRenderer& renderer, bool animated) {
  auto it = models_.find(renderer.model.path);
  if (it == models_.end()) {
    ModelEntry entry;
    // A model that plays a controller must have what the controller plays; one that lacks it
    // is refused (and reported) like a broken file, and the plain shape stands in.
    entry.model = engine::ModelCache::get(renderer.model.path, animated ? engine::personNeeds() : engine::ModelNeeds{});
    if (entry.model) {
      entry.clips = engine::ClipSet::of(*entry.model);
      for (const engine::Mesh& mesh : entry.model->meshes) {
        Vec3 lo{}, hi{};
        for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
          const Vec3 p = mesh.positions[i];
          lo = i == 0 ? p : Vec3{std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
          hi = i == 0 ? p : Vec3{std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
        }
        // A skinned mesh reaches further than its rest pose when it moves: a generous margin.
        const float margin = mesh.skinned() ? 1.5f : 1.0f;
        entry.bounds.push_back({(lo + hi) * 0.5f, 0.5f * (hi - lo).magnitude() * margin + 0.01f});
      }
    }
    it = models_.emplace(renderer.model.path, std::move(entry)).first;
  }
  return it->second.model ? &it->second : nullptr;
}

ModelBatch& DrawList::modelBatch(const std::shared_ptr<const engine::Model>& model, int mesh, bool skinned) {
  for (ModelBatch& b : modelBatches)
    if (b.model == model && b.mesh == mesh) return b;
  modelBatches.emplace_back();
  ModelBatch& b = modelBatches.back();
  b.model = model;
  b.mesh = mesh;
  b.skinned = skinned;
  return b;
}

bool DrawList::addModel(const engine::SceneNode& node, const engine::ModelRenderer& renderer) {
  if (renderer.model.empty() || node.layer() == engine::kUiLayer) return false;
  const engine::Animator* animator = node.getComponent<engine::Animator>();
  if (!animator && node.parent()) animator = node.parent()->getComponent<engine::Animator>();
  ModelEntry* entry = modelEntry(renderer, animator != nullptr);
  if (!entry) return false;
  const engine::Model& model = *entry->model;
  int part = -1;
  if (!renderer.part.empty()) {
    auto found = std::find_if(entry->parts.begin(), entry->parts.end(),
                              [&](const auto& p) { return p.first == renderer.part; });
    if (found == entry->parts.end()) {
      // Asked of the cache once, so that a part missing from the file is reported once.
      engine::ModelNeeds needs;
      needs.nodes.push_back(renderer.part);
      const int index = engine::ModelCache::get(renderer.model.path, needs) ? model.findNode(renderer.part) : -1;
      entry->parts.emplace_back(renderer.part, index);
      found = entry->parts.end() - 1;
    }
    part = found->second;
    if (part < 0) return false;
  }
  const Vec3 position = node.position();
  const float scale = renderer.scale;
  if (!engine::math::finite(position) || !std::isfinite(scale)) return true;
  const Mat4 place = Mat4::trs(position, node.rotation(), {scale, scale, scale});
  const Rgba tint = renderer.color;

  if (model.skinnedMesh >= 0 && part < 0 &&
      !outOfView(place, entry->bounds[static_cast<std::size_t>(model.skinnedMesh)], scale)) {
    const std::size_t joints = model.skeleton.joints.size();
    skinScratch_.resize(engine::kMaxJoints);
    int n = 0;
    if (animator) {
      // Out of step with its neighbours: a crowd does not walk like one machine.
      const double offset = static_cast<double>((static_cast<std::uint32_t>(node.id()) * 2654435761u) % 1000u) / 1000.0;
      n = engine::sampleSkin(entry->clips, *animator, skinScratch_, offset);
    } else {
      std::array<engine::JointPose, engine::kMaxJoints> rest;
      for (std::size_t j = 0; j < joints && j < rest.size(); ++j) rest[j] = model.skeleton.joints[j].rest;
      if (joints <= rest.size()) {
        engine::skinningMatrices(model.skeleton, std::span<const engine::JointPose>(rest.data(), joints), skinScratch_);
        n = static_cast<int>(joints);
      }
    }
    if (n > 0) {
      const std::size_t base = static_cast<std::size_t>(jointTexelCount);
      jointTexelCount += 3 * n;
      const std::size_t need = static_cast<std::size_t>((jointTexelCount + kJointTextureWidth - 1) / kJointTextureWidth) *
                               kJointTextureWidth * 4;
      if (jointTexels.size() < need) jointTexels.resize(need);
      float* out = jointTexels.data() + base * 4;
      for (int j = 0; j < n; ++j) {
        const Mat4 world = place * skinScratch_[static_cast<std::size_t>(j)];
        for (int row = 0; row < 3; ++row)
          for (int col = 0; col < 4; ++col) *out++ = world(row, col);
      }
      ModelBatch& batch = modelBatch(entry->model, model.skinnedMesh, true);
      batch.data.insert(batch.data.end(), {tint.r, tint.g, tint.b, tint.a, static_cast<float>(base)});
    }
  }
  // Static meshes: every node of the model with a mesh, or the part and the nodes below it.
  const Mat4 partInverse = part >= 0 ? model.nodeWorld(part).inverse() : Mat4::identity();
  for (int i = 0; i < static_cast<int>(model.nodes.size()); ++i) {
    const engine::ModelNode& mn = model.nodes[static_cast<std::size_t>(i)];
    if (mn.mesh < 0 || mn.mesh == model.skinnedMesh) continue;
    if (part >= 0) {
      int up = i;
      while (up >= 0 && up != part) up = model.nodes[static_cast<std::size_t>(up)].parent;
      if (up != part) continue;
    }
    const Mat4 world = place * partInverse * model.nodeWorld(i);
    if (outOfView(world, entry->bounds[static_cast<std::size_t>(mn.mesh)], scale)) continue;
    float normals[9];
    normalMatrix(world, normals);
    ModelBatch& batch = modelBatch(entry->model, mn.mesh, false);
    batch.data.insert(batch.data.end(), world.m.begin(), world.m.end());
    batch.data.insert(batch.data.end(), normals, normals + 9);
    batch.data.insert(batch.data.end(), {tint.r, tint.g, tint.b, tint.a, 1, 1, 0, 0});
  }
  return true;
}

void DrawList::addShadow(const engine::SceneNode& member) {
  // A soft dark blob at a member's feet keeps crowds readable from the camera's height.
  Vec3 foot = member.position();
  Vec3 scale = member.lossyScale();
  float radius = 0.4f;
  if (const auto* mesh = member.getComponent<engine::MeshRenderer>()) {
    foot = foot + Vec3{0, footOf(mesh->mesh) * std::abs(scale.y), 0};
    radius = 0.5f * std::max(std::abs(scale.x), std::abs(scale.z));
  } else if (const auto* capsule = member.getComponent<engine::CapsuleCollider>()) {
    radius = capsule->radius() * std::max(std::abs(scale.x), std::abs(scale.z));
  } else if (!member.getComponentInChildren<engine::MeshRenderer>()) {
    return;
  }
  if (!engine::math::finite(foot) || !std::isfinite(radius)) return;
  foot.y += 0.03f;  // just above the floor it stands on
  spriteData.insert(spriteData.end(), {foot.x, foot.y, foot.z, radius * 3.2f, 0, 0, 0, 0.35f, 1, 0});
}

void DrawList::addMesh(const engine::SceneNode& node, engine::MeshRenderer& mesh, double time) {
  if (!mesh.visible || mesh.mesh == engine::MeshShape::None) return;
  const bool uiSpace = node.layer() == engine::kUiLayer;
  Vec3 position = node.position();
  Vec3 scale = node.lossyScale();
  if (!engine::math::finite(position) || !engine::math::finite(scale)) return;
  Mat4 model = Mat4::trs(position, node.rotation(), scale);

  // A member with a controller on its node (or its parent) moves as the controller's state says.
  const engine::SceneNode* animated = &node;
  const engine::Animator* animator = node.getComponent<engine::Animator>();
  if (!animator && node.parent()) {
    animated = node.parent();
    animator = animated->getComponent<engine::Animator>();
  }
  if (animator && animator->enabled() && !uiSpace) {
    const float phase = static_cast<float>((static_cast<std::uint32_t>(animated->id()) * 2654435761u) % 1000u) / 1000.0f;
    if (animated == &node) {
      // The mesh is the member: pose it in its own (scaled) frame, about the bottom of the shape.
      model = model * animationPose(*animator, time, phase, footOf(mesh.mesh), 2.0f);
    } else {
      // The meshes are the member's parts: pose them together about the member's origin, its feet,
      // in world units (the member's node may carry any scale).
      float height = 1.8f;
      if (const auto* capsule = animated->getComponent<engine::CapsuleCollider>())
        height = capsule->height() * std::abs(animated->lossyScale().y);
      Mat4 pivot = Mat4::trs(animated->position(), animated->rotation(), {1, 1, 1});
      model = pivot * animationPose(*animator, time, phase, 0.0f, height) * pivot.inverse() * model;
    }
  }

  std::shared_ptr<engine::Material> material = mesh.shownMaterial();
  Rgba color = material ? material->color() : Rgba::white();
  std::shared_ptr<engine::Texture2D> tex = material ? material->mainTexture() : nullptr;
  const engine::Texture2D* texture = tex.get();
  Vec2 uvScale{1, 1}, uvOffset{0, 0};
  if (material) {
    if (tex) {
      uvScale = material->mainTextureScale();
      uvOffset = material->mainTextureOffset();
    }
  }
  if (!(color.a > 0.002f)) return;
  const bool transparent = color.a < 0.998f;
  const int shape = static_cast<int>(mesh.mesh);

  MeshBatch* batch = nullptr;
  for (MeshBatch& b : batches)
    if (b.shape == shape && b.texture == texture && b.transparent == transparent && b.uiSpace == uiSpace) batch = &b;
  if (!batch) {
    batches.emplace_back();
    batch = &batches.back();
    batch->shape = shape;
    batch->texture = texture;
    batch->transparent = transparent;
    batch->uiSpace = uiSpace;
  }
  // The texture at this address may be a new one: the drawing side uploads what lives now.
  if (tex && batch->source.expired()) batch->source = tex;
  float normals[9];
  normalMatrix(model, normals);
  if (transparent) {
    float depth = dot(position - cameraPosition_, cameraForward_);
    batch->order.emplace_back(depth, batch->count());
  }
  batch->data.insert(batch->data.end(), model.m.begin(), model.m.end());
  batch->data.insert(batch->data.end(), normals, normals + 9);
  batch->data.insert(batch->data.end(),
                     {color.r, color.g, color.b, color.a, uvScale.x, uvScale.y, uvOffset.x, uvOffset.y});
}

void DrawList::addLabel(const engine::SceneNode& node, const engine::TextLabel& label) {
  const float alpha = engine::CanvasGroup::alphaAt(node);
  if (label.text.empty() || !(alpha * label.color.a > 0.002f)) return;
  Vec3 p = node.position();
  Vec3 s = node.lossyScale();
  const float scale = std::abs(s.y);
  if (!engine::math::finite(p) || !std::isfinite(scale) || scale < 1e-4f || !(label.fontSize > 0)) return;
  const bool rich = dynamic_cast<const engine::RichTextLabel*>(&label) != nullptr;
  runScratch_ = rich ? richRuns(label.text, label.color, label.fontSize)
                     : plainRuns(label.text, label.color, label.fontSize);
  glyphScratch_.clear();
  layoutText(font_, runScratch_, label.alignment, {p.x, p.y}, scale, glyphScratch_);
  addGlyphs(glyphScratch_, alpha);
}

void DrawList::addButton(const engine::SceneNode& node, const engine::UiButton& button) {
  const float alpha = engine::CanvasGroup::alphaAt(node);
  if (!(alpha > 0.002f)) return;
  Vec3 p = node.position();
  Vec3 s = node.lossyScale();
  Vec2 half{std::abs(button.size.x * s.x) / 2, std::abs(button.size.y * s.y) / 2};
  if (!engine::math::finite(p) || !std::isfinite(half.x) || !std::isfinite(half.y)) return;
  const bool live = button.acceptsClicks();
  buttonRects_.push_back({{p.x - half.x, p.y - half.y}, {p.x + half.x, p.y + half.y}});
  Rgba face = live ? Rgba{0.18f, 0.72f, 0.36f, 1} : Rgba{0.45f, 0.5f, 0.47f, 1};
  Rgba rim{face.r * 0.55f, face.g * 0.55f, face.b * 0.55f, alpha};
  face.a = alpha;
  const float radius = std::min(half.x, half.y) * 0.45f;
  const float depth = std::min(8.0f, half.y * 0.15f);
  addRect({p.x - half.x, p.y - half.y - depth}, {p.x + half.x, p.y + half.y - depth}, rim, radius);
  addRect({p.x - half.x, p.y - half.y}, {p.x + half.x, p.y + half.y}, face, radius);
}

void DrawList::panelBounds(const engine::SceneNode& node, Vec2& lo, Vec2& hi, bool& any) {
  if (!node.activeInHierarchy()) return;
  for (const auto& c : node.components()) {
    if (c->isDestroyed() || !c->enabled()) continue;
    Vec3 p = node.position();
    Vec3 s = node.lossyScale();
    if (!engine::math::finite(p) || !engine::math::finite(s)) continue;
    Vec2 half{};
    if (auto* button = dynamic_cast<const engine::UiButton*>(c.get())) {
      half = {std::abs(button->size.x * s.x) / 2, std::abs(button->size.y * s.y) / 2};
      lo = any ? Vec2{std::min(lo.x, p.x - half.x), std::min(lo.y, p.y - half.y)} : Vec2{p.x - half.x, p.y - half.y};
      hi = any ? Vec2{std::max(hi.x, p.x + half.x), std::max(hi.y, p.y + half.y)} : Vec2{p.x + half.x, p.y + half.y};
      any = true;
    } else if (auto* label = dynamic_cast<const engine::TextLabel*>(c.get())) {
      if (label->plainText().empty()) continue;
      std::vector<GlyphQuad> quads;
      layoutText(font_, plainRuns(label->plainText(), label->color, label->fontSize), label->alignment, {p.x, p.y},
                 std::abs(s.y), quads);
      for (const GlyphQuad& q : quads) {
        lo = any ? Vec2{std::min(lo.x, q.min.x), std::min(lo.y, q.min.y)} : q.min;
        hi = any ? Vec2{std::max(hi.x, q.max.x), std::max(hi.y, q.max.y)} : q.max;
        any = true;
      }
    }
  }
  for (const auto& child : node.children()) panelBounds(*child, lo, hi, any);
}

void DrawList::addPanel(const engine::SceneNode& node) {
  // A group that holds buttons is a panel (win, fail): a backdrop behind its content keeps
  // the texts readable over the 3D view.
  if (!node.getComponentInChildren<engine::UiButton>()) return;
  const float alpha = engine::CanvasGroup::alphaAt(node);
  if (!(alpha > 0.002f)) return;
  Vec2 lo{}, hi{};
  bool any = false;
  panelBounds(node, lo, hi, any);
  if (!any) return;
  const float pad = 48;
  // Dim the whole view a little, then a rounded card behind the panel's content.
  veils.push_back({{0.02f, 0.03f, 0.08f, 0.35f * alpha}, ui.size()});
  addRect({lo.x - pad, lo.y - pad}, {hi.x + pad, hi.y + pad}, {0.08f, 0.1f, 0.22f, 0.82f * alpha}, 36);
}

void DrawList::addRect(Vec2 lo, Vec2 hi, Rgba c, float radius) {
  const Vec2 centre = (lo + hi) * 0.5f;
  const Vec2 half = (hi - lo) * 0.5f;
  radius = std::min({radius, half.x, half.y});
  auto v = [&](float x, float y) {
    ui.push_back({x, y, x - centre.x, y - centre.y, c.r, c.g, c.b, c.a, 1, half.x, half.y, radius});
  };
  v(lo.x, lo.y), v(hi.x, lo.y), v(hi.x, hi.y), v(lo.x, lo.y), v(hi.x, hi.y), v(lo.x, hi.y);
}

void DrawList::addGlyphs(const std::vector<GlyphQuad>& quads, float alpha) {
  for (const GlyphQuad& q : quads) {
    Rgba c = q.color;
    c.a *= alpha;
    // Outline about 3.5 atlas pixels wide, bold thickens the fill by about 1.
    const float outline = 3.5f * font_.distancePerPixel();
    const float weight = q.bold ? 1.0f * font_.distancePerPixel() : 0.0f;
    auto v = [&](float x, float y, float u, float vv) {
      ui.push_back({x, y, u, vv, c.r, c.g, c.b, c.a, 0, weight, outline, 0});
    };
    const float skew = q.skew;
    v(q.min.x, q.min.y, q.uvMin.x, q.uvMin.y);
    v(q.max.x, q.min.y, q.uvMax.x, q.uvMin.y);
    v(q.max.x + skew, q.max.y, q.uvMax.x, q.uvMax.y);
    v(q.min.x, q.min.y, q.uvMin.x, q.uvMin.y);
    v(q.max.x + skew, q.max.y, q.uvMax.x, q.uvMax.y);
    v(q.min.x + skew, q.max.y, q.uvMin.x, q.uvMax.y);
    ++glyphs;
  }
}

// Veils from `first` on (in the order met) as one: laying veil (c1, a1) and then (c2, a2) over a
// colour x gives mix(mix(x, c1, a1), c2, a2) = mix(x, c, a) with a = 1 - (1 - a1)(1 - a2) and
// c = (c1 a1 (1 - a2) + c2 a2) / a.
Rgba composeVeils(const std::vector<Veil>& veils, std::size_t first) {
  float r = 0, g = 0, b = 0, keep = 1;  // r, g, b: the colour the veils add; keep: what stays of x
  for (std::size_t i = first; i < veils.size(); ++i) {
    const Rgba& c = veils[i].color;
    const float a = std::clamp(c.a, 0.0f, 1.0f);
    r = r * (1 - a) + c.r * a;
    g = g * (1 - a) + c.g * a;
    b = b * (1 - a) + c.b * a;
    keep *= 1 - a;
  }
  const float a = 1 - keep;
  if (!(a > 0)) return {0, 0, 0, 0};
  return {r / a, g / a, b / a, a};
}

Rgba veilOver(const std::vector<Veil>& veils, std::size_t v) {
  std::size_t first = 0;
  while (first < veils.size() && veils[first].uiBefore <= v) ++first;
  return composeVeils(veils, first);
}

}  // namespace render
