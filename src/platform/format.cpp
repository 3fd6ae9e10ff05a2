#include "platform/format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace qv::fmt {
namespace {

constexpr int kMaxDecimals = 30;

// A rounded number as digits: sign, whole part, fraction.
struct Decimal {
    bool negative = false;
    std::string whole;
    std::string fraction;
    bool finite = true;
};

// Whether |value| lies exactly halfway between two multiples of 10^-decimals.
// With value = m * 2^e (m odd), value * 10^d has a fraction of exactly one
// half only when e + d = -1.
bool IsTie(double value, int decimals) {
    int exponent = 0;
    const double mantissa = std::frexp(std::fabs(value), &exponent);
    if (mantissa == 0.0) return false;
    auto m = static_cast<unsigned long long>(std::ldexp(mantissa, 53));
    int e = exponent - 53;
    while ((m & 1ULL) == 0) {
        m >>= 1;
        ++e;
    }
    return e + decimals == -1;
}

// Rounds the exact binary value to `decimals` places, halves away from zero.
Decimal Round(double value, int decimals) {
    Decimal out;
    if (!std::isfinite(value)) {
        out.finite = false;
        out.negative = value < 0.0;
        out.whole = std::isnan(value) ? "NaN" : "Infinity";
        return out;
    }
    decimals = std::clamp(decimals, 0, kMaxDecimals);
    // A tie is printed from the next double outward, which then rounds away
    // from zero; every other value rounds to its nearest text unambiguously.
    if (IsTie(value, decimals)) value = std::nextafter(value, value > 0.0 ? HUGE_VAL : -HUGE_VAL);
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    std::string_view text(buffer, static_cast<size_t>(result.ptr - buffer));
    if (!text.empty() && text.front() == '-') {
        out.negative = true;
        text.remove_prefix(1);
    }
    const size_t point = text.find('.');
    out.whole = std::string(text.substr(0, point));
    if (point != std::string_view::npos) out.fraction = std::string(text.substr(point + 1));
    // No "-0": a value that rounds to zero shows without a sign.
    const auto isZero = [](char c) { return c == '0'; };
    if (std::all_of(out.whole.begin(), out.whole.end(), isZero) &&
        std::all_of(out.fraction.begin(), out.fraction.end(), isZero)) {
        out.negative = false;
    }
    return out;
}

std::string Grouped(const std::string& digits) {
    std::string out;
    out.reserve(digits.size() + digits.size() / 3);
    const size_t n = digits.size();
    for (size_t i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

std::string Text(const Decimal& d, bool group) {
    std::string out = d.negative ? "-" : "";
    if (!d.finite) return out + d.whole;
    out += group ? Grouped(d.whole) : d.whole;
    if (!d.fraction.empty()) out += '.' + d.fraction;
    return out;
}

}  // namespace

std::string N0(long long value) {
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string_view text(buffer, static_cast<size_t>(result.ptr - buffer));
    if (text.front() == '-') return "-" + Grouped(std::string(text.substr(1)));
    return Grouped(std::string(text));
}

std::string N0(double value) { return Text(Round(value, 0), true); }

std::string N(double value, int decimals) { return Text(Round(value, decimals), true); }

std::string Fixed(double value, int decimals) { return Text(Round(value, decimals), false); }

std::string Trim(double value, int maxDecimals) {
    Decimal d = Round(value, maxDecimals);
    while (!d.fraction.empty() && d.fraction.back() == '0') d.fraction.pop_back();
    if (d.fraction.empty() && std::all_of(d.whole.begin(), d.whole.end(), [](char c) { return c == '0'; })) {
        d.negative = false;
    }
    return Text(d, false);
}

std::string Pad(long long value, int width) {
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string_view digits(buffer, static_cast<size_t>(result.ptr - buffer));
    const bool negative = digits.front() == '-';
    if (negative) digits.remove_prefix(1);
    width = std::clamp(width, 0, 64);
    std::string out = negative ? "-" : "";
    if (static_cast<int>(digits.size()) < width) out.append(static_cast<size_t>(width) - digits.size(), '0');
    out += digits;
    return out;
}

std::string Percent(double fraction, int decimals) {
    // Rounding 100 x at d places is rounding x at d + 2 places, with no
    // binary multiplication in between.
    decimals = std::clamp(decimals, 0, kMaxDecimals - 2);
    Decimal d = Round(fraction, decimals + 2);
    if (!d.finite) return Text(d, false) + "%";
    d.whole += d.fraction.substr(0, 2);
    d.fraction.erase(0, 2);
    const size_t firstDigit = d.whole.find_first_not_of('0');
    d.whole.erase(0, std::min(firstDigit, d.whole.size() - 1));
    return Text(d, true) + "%";
}

std::string Sub(std::string_view pattern, std::initializer_list<std::string_view> args) {
    std::string out;
    out.reserve(pattern.size() + 16 * args.size());
    size_t i = 0;
    while (i < pattern.size()) {
        const char c = pattern[i];
        if ((c == '{' || c == '}') && i + 1 < pattern.size() && pattern[i + 1] == c) {
            out += c;
            i += 2;
            continue;
        }
        if (c == '{') {
            // "{n}" or "{n:format}": the argument is already formatted text.
            const size_t close = pattern.find('}', i);
            if (close != std::string_view::npos) {
                const std::string_view inside = pattern.substr(i + 1, close - i - 1);
                const std::string_view number = inside.substr(0, inside.find(':'));
                size_t index = 0;
                const auto parsed = std::from_chars(number.data(), number.data() + number.size(), index);
                if (!number.empty() && parsed.ec == std::errc{} && parsed.ptr == number.data() + number.size() &&
                    index < args.size()) {
                    out += *(args.begin() + index);
                    i = close + 1;
                    continue;
                }
            }
        }
        // Anything else, a bad or missing argument included, stays as written.
        out += c;
        ++i;
    }
    return out;
}

}  // namespace qv::fmt
