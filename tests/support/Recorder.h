/*
 * Several Recorders append to one shared Journal, so the order of its lines is the order in which
 * the loop called their hooks, and frame() picks one frame's lines back out with the number
 * stripped.
 */
#pragma once
// A component that writes every hook call into a shared journal, for frame-order tests.

#include <string>
#include <vector>

#include "engine/loop/Engine.h"

namespace enginetest {

struct Journal {
  std::vector<std::string> lines;
  void add(std::string s) { lines.push_back(std::move(s)); }
  /// Lines of one frame number, e.g. "3:update A".
  std::vector<std::string> frame(long f) const {
    std::vector<std::string> out;
    // The colon keeps frame 3 from also matching the lines of frame 30.
    std::string prefix = std::to_string(f) + ":";
    for (const auto& l : lines)
      if (l.rfind(prefix, 0) == 0) out.push_back(l.substr(prefix.size()));
    return out;
  }
};

class Recorder : public engine::SceneComponent {
 public:
  // The journal is not owned. It must outlive the component or the pointer must be nulled first,
  // since onDestroy logs too.
  Recorder(Journal& j, std::string l) : journal(&j), label(std::move(l)) {}
  Journal* journal;
  std::string label;
  void start() override { log("start"); }
  void update() override { log("update"); }
  void fixedUpdate() override { log("fixed"); }
  void lateUpdate() override { log("late"); }
  void onEnable() override { log("enable"); }
  void onDisable() override { log("disable"); }
  void onDestroy() override { log("destroy"); }
  void log(const char* what) {
    if (journal) journal->add(std::to_string(engine::Time::frameCount()) + ":" + what + " " + label);
  }
};

inline Recorder& addRecorder(engine::SceneNode& n, Journal& j, std::string label) {
  return n.addComponent<Recorder>(j, std::move(label));
}

}  // namespace enginetest
