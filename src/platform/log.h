#pragma once
// Debug log: information, warning and exception lines to stderr, one line
// each: control characters (from a path or a stored text) are written
// escaped, so a line can neither be split nor drive the terminal.
// Tests install a LogCapture to read what was logged (as it was given).
#include <string>
#include <string_view>
#include <vector>

namespace qv {

enum class LogLevel { Info, Warning, Exception };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
public:
    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Exception(std::string_view text);
    static void Write(LogLevel level, std::string_view text);
    // text with its control characters (below 0x20, and 0x7f) written as
    // \n, \r, \t or \xHH; everything else, UTF-8 included, as it is.
    static std::string Escaped(std::string_view text);
    // Silences stderr (benchmarks); captures still see every line.
    static void SetQuiet(bool quiet);
};

// While alive, records every logged line (nested captures each see all lines).
// Lines may come from worker threads; every accessor takes the log's lock,
// so Lines() hands out a copy.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogLine> Lines() const;
    // Whether any line (of any level) contains the fragment; how many do.
    bool Contains(std::string_view fragment) const;
    int Count(std::string_view fragment) const;
    void Clear();

private:
    friend class Log;
    std::vector<LogLine> lines_;
};

}  // namespace qv
