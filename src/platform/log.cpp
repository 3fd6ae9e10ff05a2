/*
 * Sends each log line to the live captures and to stderr, holding one lock for both. The level
 * helpers all go through Write, which gives captures the raw text first and then, unless quiet is
 * set, prints a prefixed, escaped line. Captures register by address when built and leave when
 * destroyed, so the list never holds a dead pointer.
 */
#include "platform/log.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>

namespace qv {
namespace {

// One lock for stderr and the captures, so lines from worker threads never
// interleave and a capture never sees half a line.
std::mutex& LogMutex() {
    // Built on first use, so a log call during another file's static initialisation still finds a
    // constructed mutex.
    static std::mutex m;
    return m;
}

std::vector<LogCapture*>& Captures() {
    static std::vector<LogCapture*> captures;
    return captures;
}

std::atomic<bool> quiet{false};

const char* Prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "[info] ";
        case LogLevel::Warning: return "[warning] ";
        case LogLevel::Exception: return "[exception] ";
    }
    return "[info] ";
}

}  // namespace

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Exception(std::string_view text) { Write(LogLevel::Exception, text); }

void Log::Write(LogLevel level, std::string_view text) {
    std::lock_guard lock(LogMutex());
    for (LogCapture* capture : Captures()) capture->lines_.push_back(LogLine{level, std::string(text)});
    if (quiet.load(std::memory_order_relaxed)) return;
    std::string line = Prefix(level);
    line += Escaped(text);
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

std::string Log::Escaped(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        // Without the cast, a signed char would make UTF-8 bytes negative, below 0x20, and they
        // would be escaped.
        const auto c = static_cast<unsigned char>(ch);
        if (c >= 0x20 && c != 0x7f) {
            out += ch;
            continue;
        }
        switch (c) {
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                out += "\\x";
                // High half first: 0x1b gives 1 and 11, written as \x1b.
                out += kHex[c >> 4];
                out += kHex[c & 15];
        }
    }
    return out;
}

void Log::SetQuiet(bool q) { quiet.store(q, std::memory_order_relaxed); }

LogCapture::LogCapture() {
    std::lock_guard lock(LogMutex());
    Captures().push_back(this);
}

LogCapture::~LogCapture() {
    std::lock_guard lock(LogMutex());
    auto& captures = Captures();
    // Removal is by address, so nested captures may end in any order.
    captures.erase(std::remove(captures.begin(), captures.end(), this), captures.end());
}

std::vector<LogLine> LogCapture::Lines() const {
    std::lock_guard lock(LogMutex());
    return lines_;
}

bool LogCapture::Contains(std::string_view fragment) const { return Count(fragment) > 0; }

// Counts lines, not occurrences: a line holding the fragment twice counts once, and an empty
// fragment matches every line.
int LogCapture::Count(std::string_view fragment) const {
    std::lock_guard lock(LogMutex());
    return static_cast<int>(std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& line) {
        return line.text.find(fragment) != std::string::npos;
    }));
}

void LogCapture::Clear() {
    std::lock_guard lock(LogMutex());
    lines_.clear();
}

}  // namespace qv
