#pragma once
// The engine log: info, warning and error lines fanned out to registered sinks.
// Single-threaded like the rest of the engine; sinks may add or remove sinks while being written to.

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

}  // namespace engine
