#pragma once
// Culture-independent number formats of the game's texts. Doubles round half
// away from zero on their exact binary value (2.675 is stored just below, so
// it shows "2.67"; 0.125 shows "0.13"); a value that rounds to zero has no
// minus sign; NaN and infinities show as "NaN", "Infinity", "-Infinity".
#include <string>
#include <string_view>
#include <concepts>
#include <initializer_list>

namespace qv::fmt {

// "{0:N0}": thousands separators, no decimals (1234567 -> "1,234,567"); a
// double is rounded half away from zero first, as the display format does.
std::string N0(long long value);
std::string N0(double value);
// Any other integer type (int, int64_t) without an ambiguous call.
template <std::integral I>
std::string N0(I value) { return N0(static_cast<long long>(value)); }
// "{0:N1}", "{0:N2}": thousands separators and fixed decimals.
std::string N(double value, int decimals);
// "{0:0.00}" (decimals = 2), "{0:0}" (decimals = 0): fixed decimals, no separators.
std::string Fixed(double value, int decimals);
// "{0:0.#}" (maxDecimals = 1), "{0:0.##}": up to maxDecimals, trailing zeros dropped.
std::string Trim(double value, int maxDecimals);
// "{0:00}" (width = 2): integer padded with leading zeros.
std::string Pad(long long value, int width);
// "{0:P0}": percentage without decimals (0.25 -> "25%").
std::string Percent(double fraction, int decimals = 0);
// Replaces "{0}", "{1}", ... with the given texts; "{0:N0}" and friends take
// the text as already formatted. "{{" and "}}" give single braces; a
// placeholder without its argument stays as written.
std::string Sub(std::string_view pattern, std::initializer_list<std::string_view> args);

}  // namespace qv::fmt
