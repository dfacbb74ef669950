#include "engine/core/Log.h"

#include <algorithm>
#include <cstdio>

namespace engine {

LogSink::~LogSink() = default;

namespace log {
namespace {

struct Registry {
    std::vector<LogSink*> sinks;
    bool stderrOn = true;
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
    if (r.stderrOn) {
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

}  // namespace log

CapturedLog::CapturedLog() { log::addSink(this); }
CapturedLog::~CapturedLog() { log::removeSink(this); }

void CapturedLog::write(const LogRecord& record) { records.push_back(record); }

bool CapturedLog::contains(std::string_view fragment) const {
    return std::any_of(records.begin(), records.end(),
                       [&](const LogRecord& r) { return r.text.find(fragment) != std::string::npos; });
}

int CapturedLog::count(LogLevel level) const {
    return static_cast<int>(std::count_if(records.begin(), records.end(),
                                          [&](const LogRecord& r) { return r.level == level; }));
}

void CapturedLog::clear() { records.clear(); }

}  // namespace engine
