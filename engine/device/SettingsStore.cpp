#include "engine/device/SettingsStore.h"

#include "engine/core/CharConv.h"
#include "engine/core/FileRead.h"
#include "engine/core/JsonText.h"
#include "engine/device/FileWrite.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/device/Paths.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace engine {
namespace {

// JSON has no NaN or infinities; they are written as these strings so every float round-trips.
json floatToJson(float v) {
  if (std::isnan(v)) return "nan";
  if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
  // Held as the double of the float's shortest text, which jsonText writes as that text (0.1,
  // not 0.10000000149011612); it reads back as the same float.
  char text[32];
  const auto written = floatToChars(text, text + sizeof text, v);
  double d = 0;
  if (written.ec == std::errc() && floatFromChars(text, written.ptr, d).ec == std::errc() && static_cast<float>(d) == v)
    return d;
  return v;
}

bool floatFromJson(const json& j, float& out) {
  if (j.is_number()) {
    // Infinities are stored as strings; a number that only narrows to one is not a float.
    out = static_cast<float>(j.get<double>());
    return std::isfinite(out);
  }
  if (j.is_string()) {
    const auto& s = j.get_ref<const std::string&>();
    if (s == "nan") out = std::numeric_limits<float>::quiet_NaN();
    else if (s == "inf") out = std::numeric_limits<float>::infinity();
    else if (s == "-inf") out = -std::numeric_limits<float>::infinity();
    else return false;
    return true;
  }
  return false;
}

}  // namespace

SettingsStore::SettingsStore(fs::path file) : file_(std::move(file)) {
  try {
    load();
  } catch (const std::exception& e) {
    // load() handles the expected failures; this only guards against the unexpected ones.
    ints_.clear();
    floats_.clear();
    strings_.clear();
    log::error("settings " + file_.string() + ": " + e.what());
  }
}

SettingsStore::~SettingsStore() {
  if (!dirty_) return;
  try {
    save();
  } catch (...) {
    // A destructor must not throw; save() has already logged what it could.
  }
}

void SettingsStore::load() {
  files::ReadResult read = files::readRegularFile(file_, kMaxSettingsBytes, "a settings store");
  if (read.status == files::ReadStatus::Missing) return;  // first run: an empty store, silently
  if (read.status != files::ReadStatus::Read) {
    quarantine(read.problem);
    return;
  }
  const std::string text = std::move(read.text);
  // The parser takes a NUL byte for the end of the text: what follows it would pass unseen.
  if (const std::size_t nul = text.find('\0'); nul != std::string::npos) {
    quarantine("a NUL byte at byte " + std::to_string(nul + 1) + ", which JSON text cannot hold");
    return;
  }

  json root;
  try {
    root = json::parse(text);
  } catch (const json::parse_error& e) {
    quarantine("bad JSON at byte " + std::to_string(e.byte) + ": " + e.what());
    return;
  } catch (const json::exception& e) {
    // Valid syntax the parser still cannot hold, such as a number beyond the double range.
    quarantine(std::string("bad JSON: ") + e.what());
    return;
  }
  if (!root.is_object()) {
    quarantine("the top level is not a JSON object");
    return;
  }

  // Parse into locals so a bad entry leaves nothing half-loaded.
  std::map<std::string, int> ints;
  std::map<std::string, float> floats;
  std::map<std::string, std::string> strings;
  auto section = [&](const char* name) -> const json* {
    auto it = root.find(name);
    return it == root.end() ? nullptr : &*it;
  };
  if (const json* s = section("ints")) {
    if (!s->is_object()) return quarantine("\"ints\" is not an object");
    for (auto it = s->begin(); it != s->end(); ++it) {
      const json& v = it.value();
      bool ok = v.is_number_integer();
      if (ok && v.is_number_unsigned())
        ok = v.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int>::max());
      if (ok && !v.is_number_unsigned()) {
        const int64_t n = v.get<int64_t>();
        ok = n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max();
      }
      if (!ok) return quarantine("\"ints\"/\"" + it.key() + "\" is not a 32-bit integer");
      ints[it.key()] = static_cast<int>(v.get<int64_t>());
    }
  }
  if (const json* s = section("floats")) {
    if (!s->is_object()) return quarantine("\"floats\" is not an object");
    for (auto it = s->begin(); it != s->end(); ++it) {
      float f = 0.0f;
      if (!floatFromJson(it.value(), f)) return quarantine("\"floats\"/\"" + it.key() + "\" is not a float");
      floats[it.key()] = f;
    }
  }
  if (const json* s = section("strings")) {
    if (!s->is_object()) return quarantine("\"strings\" is not an object");
    for (auto it = s->begin(); it != s->end(); ++it) {
      if (!it.value().is_string()) return quarantine("\"strings\"/\"" + it.key() + "\" is not a string");
      strings[it.key()] = it.value().get<std::string>();
    }
  }
  ints_ = std::move(ints);
  floats_ = std::move(floats);
  strings_ = std::move(strings);
}

void SettingsStore::quarantine(const std::string& problem) {
  ints_.clear();
  floats_.clear();
  strings_.clear();
  // Keep the bad file for inspection under the first free name, so an earlier one survives too.
  std::error_code ec;
  fs::path aside;
  std::string why;
  for (int n = 1; n < 1000000; ++n) {
    fs::path candidate = file_;
    candidate += ".corrupt-" + std::to_string(n);
    const fs::file_type type = fs::symlink_status(candidate, ec).type();
    if (type == fs::file_type::not_found) {
      aside = candidate;
      break;
    }
    // Only a taken name is worth trying the next one; any other failure repeats for all.
    if (ec) {
      why = ": " + ec.message();
      break;
    }
  }
  std::string where;
  if (aside.empty()) {
    where = "; could not find a free name to keep it aside" + why;
  } else {
    fs::rename(file_, aside, ec);
    where = ec ? "; could not keep it aside as " + aside.string() + ": " + ec.message()
               : "; kept aside as " + aside.string();
  }
  log::error("settings file " + file_.string() + ": " + problem + where + "; starting from defaults");
}

void SettingsStore::eraseEverywhere(const std::string& key) {
  ints_.erase(key);
  floats_.erase(key);
  strings_.erase(key);
}

int SettingsStore::getInt(const std::string& key, int def) const {
  auto it = ints_.find(key);
  return it == ints_.end() ? def : it->second;
}

void SettingsStore::setInt(const std::string& key, int value) {
  eraseEverywhere(key);
  ints_[key] = value;
  dirty_ = true;
}

float SettingsStore::getFloat(const std::string& key, float def) const {
  if (auto it = floats_.find(key); it != floats_.end()) return it->second;
  if (auto it = ints_.find(key); it != ints_.end()) return static_cast<float>(it->second);
  return def;
}

void SettingsStore::setFloat(const std::string& key, float value) {
  eraseEverywhere(key);
  floats_[key] = value;
  dirty_ = true;
}

std::string SettingsStore::getString(const std::string& key, std::string def) const {
  auto it = strings_.find(key);
  return it == strings_.end() ? def : it->second;
}

void SettingsStore::setString(const std::string& key, std::string value) {
  eraseEverywhere(key);
  strings_[key] = std::move(value);
  dirty_ = true;
}

bool SettingsStore::hasKey(const std::string& key) const {
  return ints_.count(key) != 0 || floats_.count(key) != 0 || strings_.count(key) != 0;
}

void SettingsStore::deleteKey(const std::string& key) {
  if (!hasKey(key)) return;
  eraseEverywhere(key);
  dirty_ = true;
}

void SettingsStore::deleteAll() {
  if (ints_.empty() && floats_.empty() && strings_.empty()) return;
  ints_.clear();
  floats_.clear();
  strings_.clear();
  dirty_ = true;
}

bool SettingsStore::save() {
  json root = {{"ints", json::object()}, {"floats", json::object()}, {"strings", json::object()}};
  for (const auto& [k, v] : ints_) root["ints"][k] = v;
  for (const auto& [k, v] : floats_) root["floats"][k] = floatToJson(v);
  for (const auto& [k, v] : strings_) root["strings"][k] = v;
  // Replace rather than throw on invalid UTF-8: one bad string must not make the store unsavable.
  const std::string text = jsonText(root, 2, /*replace=*/true) + "\n";

  std::string problem;
  if (!files::replaceFile(file_, text, problem)) {
    log::error("cannot save settings file " + file_.string() + ": " + problem);
    return false;
  }
  dirty_ = false;
  return true;
}

namespace {

std::unique_ptr<SettingsStore>& globalStore() {
  static std::unique_ptr<SettingsStore> store;
  return store;
}

fs::path& globalPath() {
  static fs::path p;
  return p;
}

}  // namespace

SettingsStore& settings() {
  auto& store = globalStore();
  if (!store) {
    const fs::path file = globalPath().empty() ? paths::persistentDataPath() / "settings.json" : globalPath();
    store = std::make_unique<SettingsStore>(file);
  }
  return *store;
}

void resetSettingsForPath(fs::path file) {
  globalStore().reset();
  globalPath() = std::move(file);
}

}  // namespace engine
