#pragma once
// Culture-independent number formats of the game's texts.
#include <string>
#include <string_view>
#include <initializer_list>

namespace qv::fmt {

// "{0:N0}": thousands separators, no decimals (1234567 -> "1,234,567"); a
// double is rounded half away from zero first, as the display format does.
std::string N0(long long value);
std::string N0(double value);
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
// Replaces "{0}", "{1}", ... with the given texts (braces doubled stay literal).
std::string Sub(std::string_view pattern, std::initializer_list<std::string_view> args);

}  // namespace qv::fmt
