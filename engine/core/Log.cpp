#include "engine/core/Log.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <unistd.h>

namespace engine {

LogSink::~LogSink() = default;

namespace log {
namespace {

struct Registry {
  std::vector<LogSink*> sinks;
  bool stderrOn = true;
  LogLevel stderrLevel = LogLevel::Info;
};

Registry& registry() {
  // Never destroyed: stores saving themselves during static destruction may still log.
  static Registry* r = new Registry;
  return *r;
}

}  // namespace

const char* levelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "info";
}

void write(LogLevel level, std::string_view text) {
  Registry& r = registry();
  if (r.stderrOn && level >= r.stderrLevel) {
    std::fprintf(stderr, "[%s] %.*s\n", levelName(level), static_cast<int>(text.size()), text.data());
    std::fflush(stderr);
  }
  if (r.sinks.empty()) return;
  const LogRecord record{level, std::string(text)};
  // Iterate a snapshot: a sink may remove itself (or another) while writing. A sink removed
  // during this pass is skipped so that nothing is written to a sink that may be gone.
  const std::vector<LogSink*> snapshot = r.sinks;
  for (LogSink* sink : snapshot) {
    if (std::find(r.sinks.begin(), r.sinks.end(), sink) == r.sinks.end()) continue;
    sink->write(record);
  }
}

void info(std::string_view text) { write(LogLevel::Info, text); }
void warning(std::string_view text) { write(LogLevel::Warning, text); }
void error(std::string_view text) { write(LogLevel::Error, text); }

void addSink(LogSink* sink) {
  if (sink == nullptr) return;
  auto& sinks = registry().sinks;
  if (std::find(sinks.begin(), sinks.end(), sink) == sinks.end()) sinks.push_back(sink);
}

void removeSink(LogSink* sink) {
  auto& sinks = registry().sinks;
  sinks.erase(std::remove(sinks.begin(), sinks.end(), sink), sinks.end());
}

void setStderrEnabled(bool enabled) { registry().stderrOn = enabled; }
bool stderrEnabled() { return registry().stderrOn; }
void setStderrLevel(LogLevel minimum) { registry().stderrLevel = minimum; }
LogLevel stderrLevel() { return registry().stderrLevel; }

}  // namespace log

CapturedLog::CapturedLog() { log::addSink(this); }
CapturedLog::~CapturedLog() { log::removeSink(this); }

void CapturedLog::write(const LogRecord& record) { records.push_back(record); }

bool CapturedLog::contains(std::string_view fragment) const {
  return std::any_of(records.begin(), records.end(),
                     [&](const LogRecord& r) { return r.text.find(fragment) != std::string::npos; });
}

int CapturedLog::count(LogLevel level) const {
  return static_cast<int>(
      std::count_if(records.begin(), records.end(), [&](const LogRecord& r) { return r.level == level; }));
}

void CapturedLog::clear() { records.clear(); }

LogFile::~LogFile() {
  log::removeSink(this);
  if (file_ != nullptr) std::fclose(file_);
}

bool LogFile::open(const std::string& path, std::string& error) {
  std::error_code ec;
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  if (!folder.empty()) std::filesystem::create_directories(folder, ec);
  // A fresh file of our own: a link (or a hard link) planted under the log's name is removed,
  // never followed, so whatever it points at is left as it is. A folder of that name stays
  // and the open fails, as it should.
  if (::unlink(path.c_str()) != 0 && errno != ENOENT && errno != EISDIR) {
    error = path + ": cannot be replaced: " + std::strerror(errno);
    return false;
  }
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  std::FILE* f = fd < 0 ? nullptr : ::fdopen(fd, "w");
  if (f == nullptr) {
    error = path + ": cannot be written: " + std::strerror(errno);
    if (fd >= 0) ::close(fd);
    return false;
  }
  if (file_ != nullptr) std::fclose(file_);
  file_ = f;
  path_ = path;
  log::addSink(this);
  return true;
}

void LogFile::write(const LogRecord& record) {
  if (file_ == nullptr) return;
  std::fprintf(file_, "[%s] %s\n", log::levelName(record.level), record.text.c_str());
  std::fflush(file_);
}

}  // namespace engine
