#include "app/TapLog.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "engine/core/FileRead.h"
#include "engine/device/FileWrite.h"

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
  // Through a temporary and a rename: a full disk or a kill keeps the recording that was there.
  std::string problem;
  if (!engine::files::replaceFile(file, nlohmann::json{{"taps", rows}}.dump(1) + "\n", problem)) {
    error = file + ": cannot be written: " + problem;
    return false;
  }
  return true;
}

bool canRecordTo(const std::string& file, std::string& error) {
  // Only a file is replaced by a recording: never a folder, a device or a FIFO of that name.
  std::error_code ec;
  const auto type = std::filesystem::symlink_status(file, ec).type();
  if (type == std::filesystem::file_type::directory) {
    error = file + ": cannot be written: is a folder";
    return false;
  }
  if (type != std::filesystem::file_type::not_found && type != std::filesystem::file_type::regular &&
      type != std::filesystem::file_type::symlink && type != std::filesystem::file_type::none) {
    error = file + ": cannot be written: is not a regular file";
    return false;
  }
  // The temporary the recording will be written to can be made beside it; the file itself is
  // left as it is until the run has its taps.
  const std::filesystem::path temp = engine::files::temporaryFor(file);
  const int fd = engine::files::openFresh(temp);
  if (fd < 0) {
    error = file + ": cannot be written: " + std::strerror(errno);
    return false;
  }
  ::close(fd);
  ::unlink(temp.c_str());
  return true;
}

bool readTaps(const std::string& file, std::vector<Tap>& taps, std::string& error) {
  engine::files::ReadResult input = engine::files::readRegularFile(file, kMaxTapLogBytes, "a tap log");
  if (input.status == engine::files::ReadStatus::Missing) {
    error = file + ": cannot be opened: no such file";
    return false;
  }
  if (input.status != engine::files::ReadStatus::Read) {
    error = file + ": " + input.problem;
    return false;
  }
  // The parser takes a NUL byte for the end of the text; JSON text holds none.
  if (const std::size_t nul = input.text.find('\0'); nul != std::string::npos) {
    error = file + ": byte " + std::to_string(nul + 1) + ": a NUL byte, not JSON";
    return false;
  }
  nlohmann::json doc;
  try {
    doc = nlohmann::json::parse(input.text);  // the whole text: nothing may follow the value
  } catch (const nlohmann::json::parse_error& e) {
    error = file + ": byte " + std::to_string(e.byte) + ": not JSON";
    return false;
  } catch (const nlohmann::json::exception& e) {
    // Valid JSON the parser cannot hold, such as a number beyond the double range.
    error = file + ": not readable JSON: " + e.what();
    return false;
  }
  if (!doc.is_object() || !doc.contains("taps") || !doc["taps"].is_array()) {
    error = file + ": expected {\"taps\": [[frame, x, y], ...]}";
    return false;
  }
  std::vector<Tap> read;
  const auto& rows = doc["taps"];
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const auto& r = rows[i];
    const bool shape = r.is_array() && r.size() == 3 && r[0].is_number_integer() && r[1].is_number() && r[2].is_number();
    // An unsigned frame beyond the signed range is no frame either.
    const bool frameOk = shape &&
                         !(r[0].is_number_unsigned() &&
                           r[0].get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX)) &&
                         r[0].get<std::int64_t>() >= 1;
    // Positions are floats: checked as floats, so that every replay read can be written again.
    const engine::Vec2 at = shape ? engine::Vec2{static_cast<float>(r[1].get<double>()),
                                                 static_cast<float>(r[2].get<double>())}
                                  : engine::Vec2{};
    if (!frameOk || !std::isfinite(at.x) || !std::isfinite(at.y)) {
      error = file + ": /taps/" + std::to_string(i) + ": expected [frame >= 1, x, y] with finite float positions";
      return false;
    }
    read.push_back({r[0].get<std::int64_t>(), at});
  }
  taps = std::move(read);
  return true;
}

}  // namespace skyfist
