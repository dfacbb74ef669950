#include "app/TapLog.h"

#include <fstream>

#include <nlohmann/json.hpp>

namespace skyfist {

ReplayInput::ReplayInput(std::vector<Tap> taps) {
  for (const Tap& t : taps) script_.tap(t.frame, t.at);
}

void RecordingInput::poll(std::int64_t frame, engine::RawInput& out) {
  inner_.poll(frame, out);
  if (out.pointerHeld && !wasHeld_) taps_.push_back({frame, out.pointer});
  wasHeld_ = out.pointerHeld;
}

bool writeTaps(const std::string& file, const std::vector<Tap>& taps, std::string& error) {
  nlohmann::json rows = nlohmann::json::array();
  for (const Tap& t : taps) rows.push_back({t.frame, t.at.x, t.at.y});
  std::ofstream out(file, std::ios::trunc);
  out << nlohmann::json{{"taps", rows}}.dump(1) << "\n";
  if (!out) {
    error = file + ": cannot be written";
    return false;
  }
  return true;
}

bool readTaps(const std::string& file, std::vector<Tap>& taps, std::string& error) {
  std::ifstream in(file);
  if (!in) {
    error = file + ": cannot be opened";
    return false;
  }
  nlohmann::json doc;
  try {
    in >> doc;
  } catch (const nlohmann::json::parse_error& e) {
    error = file + ": byte " + std::to_string(e.byte) + ": not JSON";
    return false;
  }
  if (!doc.is_object() || !doc.contains("taps") || !doc["taps"].is_array()) {
    error = file + ": expected {\"taps\": [[frame, x, y], ...]}";
    return false;
  }
  taps.clear();
  const auto& rows = doc["taps"];
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const auto& r = rows[i];
    if (!r.is_array() || r.size() != 3 || !r[0].is_number_integer() || !r[1].is_number() || !r[2].is_number() ||
        r[0].get<long long>() < 1) {
      error = file + ": /taps/" + std::to_string(i) + ": expected [frame >= 1, x, y]";
      return false;
    }
    taps.push_back({r[0].get<std::int64_t>(), {r[1].get<float>(), r[2].get<float>()}});
  }
  return true;
}

}  // namespace skyfist
