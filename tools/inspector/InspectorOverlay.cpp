/*
 * Draws the inspector's panels over the game with Dear ImGui and decides which SDL events the game
 * still gets. The constructor sets up a separate ImGui context and then hooks the host's event
 * filter; the destructor undoes both. Events arrive through the filter between draws, and each
 * draw records the frame time, reads fresh views from the model and sends a changed widget's value
 * straight back to it. Error and result texts are kept in members, because a widget reports a
 * change only in the frame it happens. The message strip is drawn even while the panels are
 * closed.
 */
#include "tools/inspector/InspectorOverlay.h"

#include <SDL2/SDL.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "engine/scene/Camera.h"
#include "engine/scene/Scene.h"

namespace skyfist::inspector {
namespace {

using engine::Json;

constexpr float kPanelAlpha = 0.86f;

ImVec4 messageColor() { return {1.0f, 0.45f, 0.4f, 1.0f}; }

// A reference field's value: {"oid": id} or null.
bool isReference(const Json& v) { return v.is_object() && v.size() == 1 && v.contains("oid"); }

// Integers count as numbers too, so [1, 0, 2] qualifies. The length must match exactly.
bool isNumberArray(const Json& v, std::size_t n) {
  if (!v.is_array() || v.size() != n) return false;
  return std::all_of(v.begin(), v.end(), [](const Json& e) { return e.is_number(); });
}

// One widget per value shape, as the scene file writes it. Returns true when the person changed
// the value; `v` then holds the new one.
bool editValue(const char* label, Json& v) {
  if (v.is_boolean()) {
    bool b = v.get<bool>();
    if (!ImGui::Checkbox(label, &b)) return false;
    v = b;
    return true;
  }
  // Tested before is_number, which is also true for integers: a 3 must stay an integer and not
  // return to the field as 3.0.
  if (v.is_number_integer()) {
    long long i = v.get<long long>();
    if (!ImGui::InputScalar(label, ImGuiDataType_S64, &i)) return false;
    v = i;
    return true;
  }
  if (v.is_number()) {
    float f = v.get<float>();
    // Equal minimum and maximum mean no limits to ImGui.
    if (!ImGui::DragFloat(label, &f, 0.05f, 0, 0, "%.3f")) return false;
    v = f;
    return true;
  }
  if (v.is_string()) {
    std::string s = v.get<std::string>();
    // Reports a change only on Enter, so a half-typed string is not written to the field. Until
    // then ImGui keeps the typed text itself, although s is rebuilt from the old value on every
    // draw.
    if (!ImGui::InputText(label, &s, ImGuiInputTextFlags_EnterReturnsTrue)) return false;
    v = s;
    return true;
  }
  // References are shown as text only and cannot be edited here.
  if (v.is_null() || isReference(v)) {
    const std::string shown = InspectorModel::describeReference(v);
    ImGui::Text("%s: %s", label, shown.c_str());
    return false;
  }
  // Two to four numbers, such as a vector, share one row of drag boxes. Five or more fall through
  // to the tree below, with one widget per element.
  for (std::size_t n = 2; n <= 4; ++n) {
    if (!isNumberArray(v, n)) continue;
    float f[4] = {};
    for (std::size_t i = 0; i < n; ++i) f[i] = v[i].get<float>();
    if (!ImGui::DragScalarN(label, ImGuiDataType_Float, f, static_cast<int>(n), 0.05f, nullptr, nullptr, "%.3f"))
      return false;
    // All elements are written back as floats, including those that were not dragged.
    for (std::size_t i = 0; i < n; ++i) v[i] = f[i];
    return true;
  }
  if (v.is_array() || v.is_object()) {
    // The label alone is the node's identity and the size is only display text, so the node stays
    // open when the element count changes.
    const bool opened = ImGui::TreeNode(label, "%s (%zu)", label, v.size());
    if (!opened) return false;
    bool changed = false;
    if (v.is_array()) {
      for (std::size_t i = 0; i < v.size(); ++i) {
        ImGui::PushID(static_cast<int>(i));
        // The |= always evaluates the call. With a short-circuiting || the elements after a
        // changed one would not be drawn in that frame. The element is edited in place, so the
        // caller gets the whole outer value back.
        changed |= editValue(std::to_string(i).c_str(), v[i]);
        ImGui::PopID();
      }
    } else {
      for (auto it = v.begin(); it != v.end(); ++it) changed |= editValue(it.key().c_str(), it.value());
    }
    ImGui::TreePop();
    return changed;
  }
  ImGui::Text("%s: %s", label, v.dump().c_str());
  return false;
}

// ImGui treats the address of x as an array of three floats, so y and z must follow x directly in
// Vec3.
bool editVec3(const char* label, engine::Vec3& v, float speed) {
  return ImGui::DragFloat3(label, &v.x, speed, 0, 0, "%.3f");
}

// Must come before the Begin of the window it is meant for. Place and size apply only the first
// time a window appears, so panels the user has moved stay put; the transparency is set on each
// draw.
void placeNext(float x, float y, float w, float h) {
  ImGui::SetNextWindowPos({x, y}, ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSize({w, h}, ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowBgAlpha(kPanelAlpha);
}

void kindsList(const char* title, const TaskListView& list) {
  ImGui::Text("%s: %d", title, list.count);
  for (const auto& [kind, count] : list.kinds) ImGui::BulletText("%s x%d", kind.c_str(), count);
}

}  // namespace

InspectorOverlay::InspectorOverlay(host::Host& host, engine::Engine& engine) : host_(host), model_(engine) {
  IMGUI_CHECKVERSION();
  // Kept so that a failed start can put the earlier context back before throwing.
  ImGuiContext* previous = ImGui::GetCurrentContext();
  context_ = ImGui::CreateContext();
  // CreateContext does not replace a context that is already current, so the new one is made
  // current explicitly before its settings are touched.
  ImGui::SetCurrentContext(context_);
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // panel places are not written to the working folder
  io.LogFilename = nullptr;
  ImGui::StyleColorsDark();
  SDL_Window* window = static_cast<SDL_Window*>(host_.nativeWindow());
  if (!ImGui_ImplSDL2_InitForOpenGL(window, SDL_GL_GetCurrentContext()) || !ImGui_ImplOpenGL3_Init("#version 300 es")) {
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext(context_);
    ImGui::SetCurrentContext(previous);
    throw std::runtime_error("the inspector's GL ES 3 back end did not start");
  }
  const engine::Scene& scene = engine.activeScene();
  // Only the stem is kept: a scene from "levels/a.json" suggests "a-saved.json", without the
  // folder, and a scene with no file suggests "scene-saved.json". The suffix makes the suggestion
  // differ from the loaded file's name.
  savePath_ = (scene.file().empty() ? std::string("scene") : scene.file().stem().string()) + "-saved.json";
  // Hooked last, once the back ends are running, because take() passes events to them. The lambda
  // holds this, so the overlay must stay at one address while the filter is set.
  host_.setEventFilter([this](const void* event) { return take(event); });
}

InspectorOverlay::~InspectorOverlay() {
  // The filter goes first, since it calls into this object. The back ends are then shut down in
  // reverse order of their start, with their context current, before that context is destroyed.
  host_.setEventFilter({});
  ImGui::SetCurrentContext(context_);
  ImGui_ImplOpenGL3_Shutdown();
  ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext(context_);
}

void InspectorOverlay::setOpen(bool open) { open_ = open; }

bool InspectorOverlay::take(const void* event) {
  const SDL_Event& e = *static_cast<const SDL_Event*>(event);
  // Checked before open_, because this key also has to open a closed overlay. Key repeats are
  // swallowed without toggling, so holding the key does not make the panels flicker.
  if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F1) {
    if (!e.key.repeat) open_ = !open_;
    return true;
  }
  // While closed, the other events pass to the game and ImGui does not see them.
  if (!open_) return false;
  ImGui::SetCurrentContext(context_);
  ImGui_ImplSDL2_ProcessEvent(&e);
  // The capture flags were worked out in the last ImGui frame, so they describe the panels as last
  // drawn.
  const ImGuiIO& io = ImGui::GetIO();
  switch (e.type) {
    // Mouse events that SDL makes from touches are swallowed like the others but do not change the
    // selection.
    case SDL_MOUSEBUTTONDOWN:
      // A click outside the panels picks in the 3D view; the game never sees it.
      if (!io.WantCaptureMouse && e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
        model_.selectAt(windowToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
      return true;
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION:
    case SDL_MOUSEWHEEL:
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: return true;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    // Keys still reach the game while the overlay is open, unless a panel has the keyboard or a
    // text box is being edited.
    case SDL_TEXTINPUT: return io.WantCaptureKeyboard || io.WantTextInput;
    default: return false;
  }
}

// Window point (top-left origin) -> engine screen pixels (bottom-left origin), as the game's
// input maps it.
engine::Vec2 InspectorOverlay::windowToScreen(float x, float y) const {
  int ww = 0, wh = 0;
  host_.windowSize(ww, wh);
  // A window reporting zero size would otherwise cause a division by zero below.
  ww = std::max(ww, 1);
  wh = std::max(wh, 1);
  // Scales from window units to screen pixels, flips y and adds the screen's offset. In an 800x600
  // window with a 1600x1200 screen, left 100 and bottom 0, the point (200, 150) gives x = 400 +
  // 100 = 500 and y = 450 * 2 = 900.
  return {x * static_cast<float>(engine::Screen::width()) / static_cast<float>(ww) +
              static_cast<float>(engine::Screen::left()),
          (static_cast<float>(wh) - y) * static_cast<float>(engine::Screen::height()) / static_cast<float>(wh) +
              static_cast<float>(engine::Screen::bottom())};
}

void InspectorOverlay::draw(float frameMilliseconds, int drawCalls) {
  // Recorded before the early return, so the history keeps filling while the panels are closed. A
  // negative time means there is no frame to record.
  if (frameMilliseconds >= 0) model_.recordFrame(frameMilliseconds, drawCalls);
  if (!open_ && message_.empty()) return;
  ImGui::SetCurrentContext(context_);
  // Both back ends must begin their frame before ImGui::NewFrame, which uses the display size and
  // input they supply.
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  ImGui::NewFrame();
  const ImVec2 size = ImGui::GetIO().DisplaySize;
  if (open_) {
    drawScenePanel(size.x, size.y);
    drawNodePanel(size.x, size.y);
    drawToolkitPanel(size.x, size.y);
    drawTimePanel(size.x, size.y);
  }
  if (!message_.empty()) drawMessage(size.x, size.y);
  ImGui::Render();
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

// The left column holds the tree and the selected node, the right one the toolkit and time; the
// middle of the 3D view stays clear for picking.
void InspectorOverlay::drawScenePanel(float w, float h) {
  placeNext(4, 4, w * 0.46f, h * 0.36f);
  if (ImGui::Begin("Scene")) {
    const engine::SceneNode* selected = model_.selected();
    for (const TreeRow& row : model_.treeRows()) {
      engine::SceneNode& n = *row.node;
      // Node names may repeat, so the id keeps rows with equal labels apart for ImGui.
      ImGui::PushID(static_cast<int>(n.id()));
      // The extra 1 matters for roots: ImGui takes an indent of 0 to mean its default spacing.
      // Depth 2 gives 21, and the Unindent below must use the same amount.
      ImGui::Indent(static_cast<float>(row.depth) * 10.0f + 1.0f);
      // Grey shows the effective state and the label the node's own: a node that is on beneath a
      // switched-off parent is greyed yet still reads "on".
      if (!n.activeInHierarchy()) ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
      char label[256];
      // A long name is cut to fit the buffer, which affects only the label shown.
      std::snprintf(label, sizeof label, "%s%s  [%s L%d]", row.persistent ? "(kept) " : "", n.name().c_str(),
                    n.activeSelf() ? "on" : "off", n.layer());
      if (ImGui::Selectable(label, &n == selected)) model_.select(&n);
      if (!n.activeInHierarchy()) ImGui::PopStyleColor();
      ImGui::Unindent(static_cast<float>(row.depth) * 10.0f + 1.0f);
      ImGui::PopID();
    }
  }
  // ImGui requires End even when Begin returned false for a collapsed window, so it stands outside
  // the if, as in the other panels.
  ImGui::End();
}

void InspectorOverlay::drawNodePanel(float w, float h) {
  placeNext(4, h * 0.36f + 8, w * 0.46f, h * 0.60f - 12);
  if (ImGui::Begin("Node")) {
    engine::SceneNode* n = model_.selected();
    if (!n) {
      ImGui::TextWrapped("Nothing selected: pick a row of the scene tree, or click in the 3D view.");
    } else {
      ImGui::Text("%s  (#%lld)", n->path().c_str(), static_cast<long long>(n->id()));
      bool active = n->activeSelf();
      if (ImGui::Checkbox("active", &active)) n->setActive(active);
      int layer = n->layer();
      // A typed layer is brought into the valid range before it is set: -3 becomes 0, and too
      // large a number becomes the last layer.
      if (ImGui::InputInt("layer", &layer)) n->setLayer(std::clamp(layer, 0, engine::SceneNode::kLayerCount - 1));
      // The widgets below edit this copy, and only the part that changed is sent to the node.
      // After a local edit, the world values catch up on the next draw.
      TransformView t = InspectorModel::transformOf(*n);
      if (ImGui::CollapsingHeader("Transform", ImGuiTreeNodeFlags_DefaultOpen)) {
        if (editVec3("local position", t.localPosition, 0.05f))
          InspectorModel::setTransform(*n, TransformPart::LocalPosition, t.localPosition);
        if (editVec3("local rotation", t.localEuler, 0.5f))
          InspectorModel::setTransform(*n, TransformPart::LocalEuler, t.localEuler);
        if (editVec3("local scale", t.localScale, 0.02f))
          InspectorModel::setTransform(*n, TransformPart::LocalScale, t.localScale);
        if (editVec3("world position", t.worldPosition, 0.05f))
          InspectorModel::setTransform(*n, TransformPart::WorldPosition, t.worldPosition);
        if (editVec3("world rotation", t.worldEuler, 0.5f))
          InspectorModel::setTransform(*n, TransformPart::WorldEuler, t.worldEuler);
        ImGui::Text("world scale %.3f %.3f %.3f", t.worldScale.x, t.worldScale.y, t.worldScale.z);
      }
      for (ComponentView& c : InspectorModel::componentsOf(*n)) {
        // Two components of the same type have the same header text, so the component's id
        // separates them.
        ImGui::PushID(static_cast<int>(c.component->id()));
        // The header spans the full width and would take the clicks meant for the enabled box
        // placed on top of it; the overlap flag lets the box receive them.
        const bool opened = ImGui::CollapsingHeader(
            c.type.c_str(), ImGuiTreeNodeFlags_DefaultOpen | ImGuiTreeNodeFlags_AllowItemOverlap);
        ImGui::SameLine(ImGui::GetWindowContentRegionMax().x - 24);
        bool enabled = c.enabled;
        if (ImGui::Checkbox("##enabled", &enabled)) c.component->setEnabled(enabled);
        if (opened) {
          if (!c.declared) ImGui::TextDisabled("no declared fields");
          for (FieldView& f : c.fields) {
            if (editValue(f.name.c_str(), f.value)) {
              std::string error;
              // The text of the last edit is kept: a success clears it, a refusal replaces it. A
              // refused value disappears from the widget on the next draw, when the fields are
              // read again.
              editError_ = InspectorModel::setField(*c.component, f.name, f.value, error)
                               ? ""
                               : c.type + "." + f.name + ": " + error;
            }
          }
        }
        ImGui::PopID();
      }
      if (!editError_.empty()) ImGui::TextColored(messageColor(), "%s", editError_.c_str());
    }
  }
  ImGui::End();
}

void InspectorOverlay::drawToolkitPanel(float w, float h) {
  placeNext(w * 0.58f, 4, w * 0.42f - 4, h * 0.34f);
  if (ImGui::Begin("Toolkit")) {
    const ToolkitView t = model_.toolkit();
    kindsList("frame tasks", t.frameTasks);
    kindsList("late tasks", t.lateTasks);
    kindsList("fixed tasks", t.fixedTasks);
    ImGui::Separator();
    ImGui::Text("routines waiting:");
    ImGui::BulletText("a frame %zu, end of frame %zu", t.routines.frame, t.routines.endOfFrame);
    ImGui::BulletText("game time %zu, real time %zu", t.routines.gameSeconds, t.routines.realSeconds);
    ImGui::Text("delayed calls: %zu", t.invokes.size());
    for (const InvokeView& i : t.invokes)
      ImGui::BulletText("%s.%s at %.2f s%s", i.host.c_str(), i.method.c_str(), i.due, i.repeat > 0 ? " (repeats)" : "");
    ImGui::Separator();
    // The index counts from 0 and the display from 1. The minimum covers an index past the last
    // stage: index 5 of 5 stages shows "stage 5 of 5", not 6.
    if (t.hasStageManager)
      ImGui::Text("stage %d of %d%s\ndead red %d, blue %d", std::min(t.stageIndex + 1, t.stages), t.stages,
                  t.levelOver ? ", level over" : "", t.deadReds, t.deadBlues);
    else ImGui::TextDisabled("no stage manager");
    ImGui::Text("score %d, coins %d", t.score, t.coins);
  }
  ImGui::End();
}

void InspectorOverlay::drawTimePanel(float w, float h) {
  placeNext(w * 0.58f, h * 0.34f + 8, w * 0.42f - 4, h * 0.30f);
  if (ImGui::Begin("Time")) {
    const std::vector<float> frames = model_.frameTimes();
    const float last = frames.empty() ? 0 : frames.back();
    // The worst time covers the whole recorded history. The empty check is needed because
    // max_element would return end(), which must not be read.
    const float worst = frames.empty() ? 0 : *std::max_element(frames.begin(), frames.end());
    char overlay[64];
    std::snprintf(overlay, sizeof overlay, "%.2f ms (worst %.1f)", last, worst);
    // The top of the scale is at least 20 ms, so small variations in short frames do not fill the
    // plot; a worst frame of 35 ms raises it to 35.
    ImGui::PlotLines("##frames", frames.data(), static_cast<int>(frames.size()), 0, overlay, 0, std::max(20.0f, worst),
                     {ImGui::GetContentRegionAvail().x, 60});
    ImGui::Text("draw calls %d, frame %lld", model_.drawCalls(),
                static_cast<long long>(model_.engine().time().frameCount));
    bool paused = model_.paused();
    if (ImGui::Checkbox("pause", &paused)) model_.setPaused(paused);
    ImGui::SameLine();
    if (ImGui::Button("step one frame")) {
      // The pause comes first, because takeFrame() looks at a step request only while paused.
      // Pressed in a running game, the button therefore runs one more frame and then stops.
      model_.setPaused(true);
      model_.stepOneFrame();
    }
    float scale = model_.timeScale();
    // The slider covers only the lower part of the range that setTimeScale accepts.
    if (ImGui::SliderFloat("time scale", &scale, 0, 4, "%.2f")) model_.setTimeScale(scale);
    ImGui::Separator();
    if (ImGui::Button("Save scene as...")) {
      std::string error;
      saveResult_ = model_.saveSceneAs(savePath_, error) ? "saved " + savePath_ : error;
    }
    ImGui::SameLine();
    ImGui::SetNextItemWidth(-1);
    ImGui::InputText("##save", &savePath_);
    if (!saveResult_.empty()) ImGui::TextWrapped("%s", saveResult_.c_str());
  }
  ImGui::End();
}

void InspectorOverlay::drawMessage(float w, float h) {
  // Sized from the wrapped text: a window left to fit itself would stay hidden for its first frame.
  const ImVec2 padding = ImGui::GetStyle().WindowPadding;
  // The window is w - 8 wide, and the text loses the padding on both sides: with w = 800 and a
  // padding of 8 it wraps at 776. It must match the window's real text width, or the computed
  // height would be wrong.
  const float wrap = w - 8 - 2 * padding.x;
  const ImVec2 text = ImGui::CalcTextSize(message_.c_str(), nullptr, false, wrap);
  // The pivot {0, 1} pins the window's bottom-left corner, so a longer message grows upwards from
  // the lower edge.
  ImGui::SetNextWindowPos({4, h - 4}, ImGuiCond_Always, {0, 1});
  ImGui::SetNextWindowSize({w - 8, text.y + 2 * padding.y}, ImGuiCond_Always);
  ImGui::SetNextWindowBgAlpha(0.92f);
  const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                 ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing |
                                 ImGuiWindowFlags_AlwaysAutoResize;
  if (ImGui::Begin("##message", nullptr, flags)) {
    ImGui::PushStyleColor(ImGuiCol_Text, messageColor());
    // Passed as an argument, not as the format, so a percent sign in the message is printed as it
    // is.
    ImGui::TextWrapped("%s", message_.c_str());
    ImGui::PopStyleColor();
  }
  ImGui::End();
}

}  // namespace skyfist::inspector
