#pragma once
// Record <-> JSON through each record's Fields(visitor); included by json.h.
// Writing appends compact text directly, fields in the order Fields lists
// them. Reading walks the same list over a parsed value and leaves a field
// alone when its member is missing or of the wrong kind. An empty optional
// field leaves its member out; a colour is an object with r, g, b and a.
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/color.h"
#include "platform/json.h"

namespace qv {
namespace json_detail {

// Text pieces, in json.cpp.
void AppendString(std::string& out, std::string_view text);  // quoted, escaped, bad UTF-8 replaced
void AppendFloat(std::string& out, float value);
void AppendDouble(std::string& out, double value);
void AppendInteger(std::string& out, long long value);
void AppendUnsigned(std::string& out, unsigned long long value);
// The double whose shortest text is the float's shortest text (0.1f -> 0.1), 0 when not finite.
double FloatAsDouble(float value);
// Valid UTF-8 copy of text, bad bytes replaced by U+FFFD.
std::string ValidUtf8(std::string_view text);

struct FieldProbe {
    template <class F>
    void operator()(std::string_view, F&) {}
};

template <class T>
concept Record = std::is_class_v<T> && requires(T& record, FieldProbe& probe) { record.Fields(probe); };

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <class>
inline constexpr bool kUnsupported = false;

// An optional field whose member is left out of the text.
template <class F>
bool Omitted(const F& field) {
    if constexpr (IsOptional<F>::value) return !field.has_value();
    else return false;
}

template <class F>
void WriteValue(std::string& out, const F& value);

struct Writer {
    std::string& out;
    bool first = true;

    template <class F>
    void operator()(std::string_view name, const F& field) {
        if (Omitted(field)) return;
        if (!first) out += ',';
        first = false;
        AppendString(out, name);
        out += ':';
        WriteValue(out, field);
    }
};

template <class F>
void WriteValue(std::string& out, const F& value) {
    if constexpr (std::is_same_v<F, bool>) {
        out += value ? "true" : "false";
    } else if constexpr (std::is_enum_v<F>) {
        WriteValue(out, static_cast<std::underlying_type_t<F>>(value));
    } else if constexpr (std::is_same_v<F, float>) {
        AppendFloat(out, value);
    } else if constexpr (std::is_same_v<F, double>) {
        AppendDouble(out, value);
    } else if constexpr (std::is_integral_v<F> && std::is_signed_v<F>) {
        AppendInteger(out, static_cast<long long>(value));
    } else if constexpr (std::is_integral_v<F>) {
        AppendUnsigned(out, static_cast<unsigned long long>(value));
    } else if constexpr (std::is_same_v<F, std::string>) {
        AppendString(out, value);
    } else if constexpr (std::is_same_v<F, Color>) {
        out += "{\"r\":";
        AppendFloat(out, value.r);
        out += ",\"g\":";
        AppendFloat(out, value.g);
        out += ",\"b\":";
        AppendFloat(out, value.b);
        out += ",\"a\":";
        AppendFloat(out, value.a);
        out += '}';
    } else if constexpr (IsOptional<F>::value) {
        // Only inside a list; a member is left out instead.
        if (value) WriteValue(out, *value);
        else out += "null";
    } else if constexpr (IsVector<F>::value) {
        out += '[';
        bool first = true;
        for (const auto& element : value) {
            if (!first) out += ',';
            first = false;
            WriteValue(out, static_cast<const typename F::value_type&>(element));
        }
        out += ']';
    } else if constexpr (Record<F>) {
        out += '{';
        Writer writer{out};
        // Fields is written once for reading and writing; the writer only reads.
        const_cast<F&>(value).Fields(writer);
        out += '}';
    } else {
        static_assert(kUnsupported<F>, "field type has no JSON form");
    }
}

template <class F>
Json MakeValue(const F& value);

struct Builder {
    Json& object;

    template <class F>
    void operator()(std::string_view name, const F& field) {
        if (Omitted(field)) return;
        object[std::string(name)] = MakeValue(field);
    }
};

template <class F>
Json MakeValue(const F& value) {
    if constexpr (std::is_same_v<F, bool>) {
        return Json(value);
    } else if constexpr (std::is_enum_v<F>) {
        return MakeValue(static_cast<std::underlying_type_t<F>>(value));
    } else if constexpr (std::is_same_v<F, float>) {
        return Json(FloatAsDouble(value));
    } else if constexpr (std::is_same_v<F, double>) {
        return Json(std::isfinite(value) ? value : 0.0);
    } else if constexpr (std::is_integral_v<F> && std::is_signed_v<F>) {
        return Json(static_cast<int64_t>(value));
    } else if constexpr (std::is_integral_v<F>) {
        return Json(static_cast<uint64_t>(value));
    } else if constexpr (std::is_same_v<F, std::string>) {
        return Json(ValidUtf8(value));
    } else if constexpr (std::is_same_v<F, Color>) {
        Json object = Json::object();
        object["r"] = FloatAsDouble(value.r);
        object["g"] = FloatAsDouble(value.g);
        object["b"] = FloatAsDouble(value.b);
        object["a"] = FloatAsDouble(value.a);
        return object;
    } else if constexpr (IsOptional<F>::value) {
        return value ? MakeValue(*value) : Json(nullptr);
    } else if constexpr (IsVector<F>::value) {
        Json array = Json::array();
        for (const auto& element : value) array.push_back(MakeValue(static_cast<const typename F::value_type&>(element)));
        return array;
    } else if constexpr (Record<F>) {
        Json object = Json::object();
        Builder builder{object};
        const_cast<F&>(value).Fields(builder);
        return object;
    } else {
        static_assert(kUnsupported<F>, "field type has no JSON form");
    }
}

template <class F>
void ReadValue(const Json& j, F& value);

// Whether j is of the kind a field of type F reads (a number for numbers, an
// object for records and colours, and so on).
template <class F>
bool Fits(const Json& j) {
    if constexpr (std::is_same_v<F, bool>) return j.is_boolean();
    else if constexpr (std::is_enum_v<F> || std::is_arithmetic_v<F>) return j.is_number();
    else if constexpr (std::is_same_v<F, std::string>) return j.is_string();
    else if constexpr (IsOptional<F>::value) return j.is_null() || Fits<typename F::value_type>(j);
    else if constexpr (IsVector<F>::value) return j.is_array();
    else if constexpr (std::is_same_v<F, Color> || Record<F>) return j.is_object();
    else return false;
}

struct Reader {
    const Json::object_t& object;
    size_t next = 0;  // members usually come in field order: look there first

    const Json* Find(std::string_view name) {
        const auto begin = object.begin();
        const size_t count = object.size();
        if (next < count && (begin + static_cast<std::ptrdiff_t>(next))->first == name) {
            return &(begin + static_cast<std::ptrdiff_t>(next++))->second;
        }
        for (size_t i = 0; i < count; ++i) {
            const auto it = begin + static_cast<std::ptrdiff_t>(i);
            if (it->first == name) {
                next = i + 1;
                return &it->second;
            }
        }
        return nullptr;
    }

    template <class F>
    void operator()(std::string_view name, F& field) {
        if (const Json* member = Find(name)) ReadValue(*member, field);
    }
};

// Any JSON number into an integer type: out-of-range values saturate,
// fractions are cut toward zero.
template <class F>
void ReadInteger(const Json& j, F& value) {
    constexpr F lo = std::numeric_limits<F>::min();
    constexpr F hi = std::numeric_limits<F>::max();
    if (j.is_number_unsigned()) {
        const uint64_t u = j.get<uint64_t>();
        value = u > static_cast<uint64_t>(hi) ? hi : static_cast<F>(u);
    } else if (j.is_number_integer()) {
        const int64_t s = j.get<int64_t>();
        if constexpr (std::is_signed_v<F>) {
            value = s < static_cast<int64_t>(lo) ? lo : (s > static_cast<int64_t>(hi) ? hi : static_cast<F>(s));
        } else {
            value = s < 0 ? F{0} : (static_cast<uint64_t>(s) > static_cast<uint64_t>(hi) ? hi : static_cast<F>(s));
        }
    } else if (j.is_number_float()) {
        const double d = std::trunc(j.get<double>());
        if (std::isnan(d)) return;
        if (d >= static_cast<double>(hi)) value = hi;
        else if (d <= static_cast<double>(lo)) value = lo;
        else value = static_cast<F>(d);
    }
}

template <class F>
void ReadValue(const Json& j, F& value) {
    if constexpr (std::is_same_v<F, bool>) {
        if (j.is_boolean()) value = j.get<bool>();
    } else if constexpr (std::is_enum_v<F>) {
        auto raw = static_cast<std::underlying_type_t<F>>(value);
        ReadValue(j, raw);
        value = static_cast<F>(raw);
    } else if constexpr (std::is_same_v<F, float>) {
        if (!j.is_number()) return;
        const double d = j.get<double>();
        if (!std::isfinite(d)) return;
        constexpr double kMax = std::numeric_limits<float>::max();
        value = static_cast<float>(d > kMax ? kMax : (d < -kMax ? -kMax : d));
    } else if constexpr (std::is_same_v<F, double>) {
        if (!j.is_number()) return;
        const double d = j.get<double>();
        if (std::isfinite(d)) value = d;
    } else if constexpr (std::is_integral_v<F>) {
        ReadInteger(j, value);
    } else if constexpr (std::is_same_v<F, std::string>) {
        if (j.is_string()) value = j.get_ref<const std::string&>();
    } else if constexpr (std::is_same_v<F, Color>) {
        if (!j.is_object()) return;
        Reader reader{j.get_ref<const Json::object_t&>()};
        reader("r", value.r);
        reader("g", value.g);
        reader("b", value.b);
        reader("a", value.a);
    } else if constexpr (IsOptional<F>::value) {
        // null is "none"; a value of another kind keeps the field as it was.
        if (j.is_null()) {
            value.reset();
        } else if (Fits<typename F::value_type>(j)) {
            if (!value) value.emplace();
            ReadValue(j, *value);
        }
    } else if constexpr (IsVector<F>::value) {
        if (!j.is_array()) return;
        F result;
        result.reserve(j.size());
        for (const Json& element : j) {
            typename F::value_type item{};
            ReadValue(element, item);
            result.push_back(std::move(item));
        }
        value = std::move(result);
    } else if constexpr (Record<F>) {
        if (!j.is_object()) return;
        Reader reader{j.get_ref<const Json::object_t&>()};
        value.Fields(reader);
    } else {
        static_assert(kUnsupported<F>, "field type has no JSON form");
    }
}

}  // namespace json_detail

// The record as compact JSON text.
template <class T>
std::string ToJson(const T& record) {
    std::string out;
    json_detail::WriteValue(out, record);
    return out;
}

// Reads text into record; members missing or of the wrong kind keep the
// record's values. False (record untouched) when the text is not a JSON object.
template <class T>
bool FromJson(std::string_view text, T& record, std::string* error = nullptr) {
    Json value;
    if (!json::Parse(text, value, error)) return false;
    if (!value.is_object()) {
        if (error) *error = "expected a JSON object";
        return false;
    }
    json_detail::ReadValue(value, record);
    return true;
}

// The record as a Json value (floats as the double of their shortest text).
template <class T>
Json ToJsonValue(const T& record) {
    return json_detail::MakeValue(record);
}

// Like FromJson on an already parsed value; anything but an object changes nothing.
template <class T>
void FromJsonValue(const Json& value, T& record) {
    json_detail::ReadValue(value, record);
}

}  // namespace qv
