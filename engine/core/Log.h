#pragma once
// The engine log: info, warning and error lines fanned out to registered sinks.
// Single-threaded like the rest of the engine; sinks may add or remove sinks while being written to.

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

/// One line of the log.
struct LogRecord {
  LogLevel level;
  std::string text;
};

/// Receives every log record while registered with log::addSink.
class LogSink {
 public:
  /// Sinks are not removed automatically; CapturedLog does so in its destructor.
  virtual ~LogSink();
  /// Called once per record, in the order records are written.
  virtual void write(const LogRecord& record) = 0;
};

namespace log {

/// Writes an informational line.
void info(std::string_view text);
/// Writes a warning line.
void warning(std::string_view text);
/// Writes an error line (the engine's error log).
void error(std::string_view text);
/// Writes a line at the given level.
void write(LogLevel level, std::string_view text);
/// Registers a sink; adding one twice has no extra effect. Null is ignored.
void addSink(LogSink* sink);
/// Unregisters a sink; unknown sinks are ignored. Safe to call from inside write().
void removeSink(LogSink* sink);
/// Turns the default stderr sink ("[info] ...") on or off; on by default.
void setStderrEnabled(bool enabled);
/// Whether the default stderr sink is on.
bool stderrEnabled();
/// The lowest level the stderr sink shows (Info, everything, by default). Other sinks get all.
void setStderrLevel(LogLevel minimum);
/// The lowest level the stderr sink shows.
LogLevel stderrLevel();
/// The prefix word of a level: "info", "warning" or "error".
const char* levelName(LogLevel level);

}  // namespace log

/// A sink that keeps every record while it lives; tests use it to read the log.
class CapturedLog : public LogSink {
 public:
  /// Registers itself with the log.
  CapturedLog();
  /// Unregisters itself.
  ~CapturedLog() override;
  CapturedLog(const CapturedLog&) = delete;
  CapturedLog& operator=(const CapturedLog&) = delete;

  /// Appends the record.
  void write(const LogRecord& record) override;
  /// Whether any record's text contains the fragment.
  bool contains(std::string_view fragment) const;
  /// Number of records at the level.
  int count(LogLevel level) const;
  /// Forgets the records kept so far.
  void clear();

  std::vector<LogRecord> records;
};

/// A sink that writes every record to a file as "[level] text", one line each, flushed as it
/// goes so that the file is complete up to a crash.
class LogFile : public LogSink {
 public:
  LogFile() = default;
  /// Unregisters itself and closes the file.
  ~LogFile() override;
  LogFile(const LogFile&) = delete;
  LogFile& operator=(const LogFile&) = delete;

  /// Creates the file afresh, its folder included, and registers with the log. What had the
  /// name before is removed first, a planted link too (its target is never written). On
  /// failure returns false with the reason in `error` and stays unregistered.
  bool open(const std::string& path, std::string& error);
  /// Writes "[level] text" as a line and flushes it; does nothing when not open.
  void write(const LogRecord& record) override;
  /// The path given to open().
  const std::string& path() const { return path_; }

 private:
  std::FILE* file_ = nullptr;
  std::string path_;
};

}  // namespace engine
