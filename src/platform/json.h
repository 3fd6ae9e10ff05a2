#pragma once
// JSON for plain records. A record lists its fields once:
//
//   struct ClanData {
//       std::string name;
//       int tag = 0;
//       template <class V> void Fields(V& v) { v("name", name); v("tag", tag); }
//   };
//
// ToJson writes the fields in that order as compact JSON; floats as the
// shortest text that reads back as the same float; a non-finite float or
// double is written as 0. FromJson keeps the record's value for any member
// that is missing or of the wrong kind; a syntax error returns false with the
// message, never throws. A number read into an integer saturates at its
// range and drops any fraction; bytes that are not UTF-8 are written as
// U+FFFD so the text always parses again. Supported field types: bool, int, int64_t, float,
// double, std::string, enums (as numbers), std::vector<T>, nested records,
// qv::Color (an object with the members r, g, b, a) and std::optional<T>
// (the member is left out when empty; null reads as empty, a value of T's
// kind is read into it).
// Json is the free-form value for payloads that are not records.
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace qv {

using Json = nlohmann::ordered_json;

namespace json {
// Parses text; on error returns false and sets *error (if given).
bool Parse(std::string_view text, Json& out, std::string* error = nullptr);
// Shortest round-trip text of a float ("0.1", "1", "1.5e-07"); "0" when not finite.
std::string FloatText(float value);
std::string DoubleText(double value);
}  // namespace json

}  // namespace qv

#include "platform/json_record.h"
// json_record.h provides, for any record type T with Fields:
//   template <class T> std::string ToJson(const T& record);
//   template <class T> bool FromJson(std::string_view text, T& record, std::string* error = nullptr);
//   template <class T> Json ToJsonValue(const T& record);
//   template <class T> void FromJsonValue(const Json& value, T& record);
