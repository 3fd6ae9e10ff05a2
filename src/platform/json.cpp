/*
 * Reads JSON text with a limit on nesting, and writes strings and numbers as JSON text. Parse runs
 * the depth check before the parser and turns exceptions into a false result with a message. The
 * writing helpers append to a string the caller owns; the string helpers check each non-ASCII
 * sequence with Utf8Length and replace bad bytes, and the floating-point ones go through FloatText
 * and DoubleText.
 */
#include "platform/json.h"

#include <charconv>
#include <cmath>
#include <exception>

namespace qv {
namespace {

// Deeper text than any of our records is refused before parsing, so hostile
// input cannot exhaust the stack of code that walks the value recursively.
constexpr int kMaxDepth = 256;

// Counts open brackets in one pass without recursion. Brackets inside strings don't count, and the
// escape flag keeps an escaped quote from ending the string early. 256 levels pass and the 257th
// is refused; whether brackets match is left to the parser.
bool TooDeep(std::string_view text) {
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        if (inString) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxDepth) return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

// Length of the valid UTF-8 sequence at text[i], 0 when it is not one.
size_t Utf8Length(std::string_view text, size_t i) {
    // The index must lie inside the text, as the first byte is read unchecked.
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char b0 = byte(i);
    if (b0 < 0x80) return 1;
    size_t length = 0;
    // These bounds apply to the second byte only; later bytes use the full 0x80 to 0xBF. E2 82 AC
    // gives 3, while ED A0 80 gives 0 because A0 is above the 9F set for ED.
    unsigned char lo = 0x80;
    unsigned char hi = 0xBF;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        length = 2;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        length = 3;
        if (b0 == 0xE0) lo = 0xA0;         // no overlong forms
        if (b0 == 0xED) hi = 0x9F;         // no surrogates
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        length = 4;
        if (b0 == 0xF0) lo = 0x90;
        if (b0 == 0xF4) hi = 0x8F;         // nothing above U+10FFFF
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is invalid; this test also keeps the reads below
    // in range.
    if (i + length > text.size()) return 0;
    const unsigned char b1 = byte(i + 1);
    if (b1 < lo || b1 > hi) return 0;
    for (size_t k = 2; k < length; ++k) {
        const unsigned char b = byte(i + k);
        if (b < 0x80 || b > 0xBF) return 0;
    }
    return length;
}

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

}  // namespace

namespace json {

bool Parse(std::string_view text, Json& out, std::string* error) {
    if (TooDeep(text)) {
        if (error) *error = "JSON nested deeper than " + std::to_string(kMaxDepth) + " levels";
        return false;
    }
    try {
        // When parsing throws, the assignment doesn't happen and out keeps its earlier value.
        out = Json::parse(text.begin(), text.end());
        return true;
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return false;
    }
}

std::string FloatText(float value) {
    // JSON has no way to write infinity or NaN, so they become 0.
    if (!std::isfinite(value)) return "0";
    char buffer[32];
    // Gives the shortest text that reads back as the same float, so 0.1f becomes 0.1. It is
    // independent of the locale and adds no zero byte, hence the end pointer in the next line.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string DoubleText(double value) {
    if (!std::isfinite(value)) return "0";
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

}  // namespace json

namespace json_detail {

// Appends text as a quoted JSON string. Valid UTF-8 is copied as it is; quotes, backslashes and
// control characters are escaped.
void AppendString(std::string& out, std::string_view text) {
    constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            const size_t length = Utf8Length(text, i);
            if (length == 0) {
                out += kReplacement;
                // Only the one bad byte is skipped, so what follows gets its own check: in C3 41
                // the C3 is replaced and the letter A survives.
                ++i;
            } else {
                out.append(text.substr(i, length));
                i += length;
            }
            continue;
        }
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    out += "\\u00";
                    out += kHex[c >> 4];
                    out += kHex[c & 15];
                } else {
                    out += static_cast<char>(c);
                }
        }
        ++i;
    }
    out += '"';
}

// Does the same repair as AppendString, but without quotes or escapes. The result can be longer
// than the input, since one bad byte becomes three.
std::string ValidUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const size_t length = Utf8Length(text, i);
        if (length == 0) {
            out += kReplacement;
            ++i;
        } else {
            out.append(text.substr(i, length));
            i += length;
        }
    }
    return out;
}

void AppendFloat(std::string& out, float value) { out += json::FloatText(value); }
void AppendDouble(std::string& out, double value) { out += json::DoubleText(value); }

void AppendInteger(std::string& out, long long value) {
    // The longest value, -9223372036854775808, takes 20 characters, so the conversion can't run
    // out of room.
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

void AppendUnsigned(std::string& out, unsigned long long value) {
    // The largest value, 18446744073709551615, has 20 digits and fits as well.
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

// Goes through the short decimal text instead of a cast: 0.1f becomes the double nearest 0.1,
// where a cast would give about 0.10000000149.
double FloatAsDouble(float value) {
    if (!std::isfinite(value)) return 0.0;
    const std::string text = json::FloatText(value);
    double d = 0.0;
    std::from_chars(text.data(), text.data() + text.size(), d);
    return d;
}

}  // namespace json_detail
}  // namespace qv
