/*
 * Checks how records become JSON and come back, as text and as a Json value. A record lists its
 * members once, in a Fields template that hands each name and member to a visitor, and that one
 * list serves writing and reading alike. Filled(), kFilledText and ExpectSame() form the shared
 * reference: a record, its exact text and a comparison. Reading is lenient about single members
 * but strict about the text as a whole, and the tests cover both sides.
 */
#include "platform/json.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <random>

namespace qv {
namespace {

// The gap between 0 and 5 shows that the number of the enumerator is stored, not its position or
// name.
enum class Kind : int { Plain = 0, Fancy = 5 };

// The defaults differ from zero and empty, so a member left at its default can be told from one
// that was cleared.
struct Inner {
    int x = 1;
    std::string s = "in";
    template <class V>
    void Fields(V& v) {
        v("x", x);
        v("s", s);
    }
};

struct Everything {
    bool flag = false;
    int count = 0;
    int64_t big = 0;
    float f = 0.0f;
    double d = 0.0;
    std::string name;
    Kind kind = Kind::Plain;
    std::vector<int> ints;
    std::vector<float> floats;
    std::vector<std::string> names;
    // std::vector<bool> hands out proxies instead of bool references, so it cannot be read element
    // by element in quite the same way as the other lists.
    std::vector<bool> bools;
    Inner inner;
    std::vector<Inner> inners;
    template <class V>
    void Fields(V& v) {
        // The order of these calls is the order of the members in the text. Moving one changes the
        // output and breaks kFilledText.
        v("flag", flag);
        v("count", count);
        v("big", big);
        v("f", f);
        v("d", d);
        v("name", name);
        v("kind", kind);
        v("ints", ints);
        v("floats", floats);
        v("names", names);
        v("bools", bools);
        v("inner", inner);
        v("inners", inners);
    }
};

// Each member differs from its default, so a field that is lost on the way shows up in a
// comparison.
Everything Filled() {
    Everything e;
    e.flag = true;
    e.count = -42;
    // This is 2^53 + 1; a detour through double would turn it into 9007199254740992.
    e.big = 9007199254740993LL;  // not representable as a double
    e.f = 0.1f;
    e.d = 0.1;
    e.name = "Ada";
    e.kind = Kind::Fancy;
    e.ints = {1, -2, 3};
    e.floats = {1.0f, 2.5f};
    e.names = {"a", ""};
    e.bools = {true, false};
    e.inner = {7, "q"};
    e.inners = {{2, "b"}, {3, "c"}};
    return e;
}

// Has to match Filled() member by member and in the order of Fields. The float 0.1f appears as
// 0.1, the enum as 5.
constexpr const char* kFilledText =
    R"({"flag":true,"count":-42,"big":9007199254740993,"f":0.1,"d":0.1,"name":"Ada","kind":5,)"
    R"("ints":[1,-2,3],"floats":[1,2.5],"names":["a",""],"bools":[true,false],"inner":{"x":7,"s":"q"},)"
    R"("inners":[{"x":2,"s":"b"},{"x":3,"s":"c"}]})";

void ExpectSame(const Everything& a, const Everything& b) {
    EXPECT_EQ(a.flag, b.flag);
    EXPECT_EQ(a.count, b.count);
    EXPECT_EQ(a.big, b.big);
    EXPECT_EQ(a.f, b.f);
    EXPECT_EQ(a.d, b.d);
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.kind, b.kind);
    EXPECT_EQ(a.ints, b.ints);
    EXPECT_EQ(a.floats, b.floats);
    EXPECT_EQ(a.names, b.names);
    EXPECT_EQ(a.bools, b.bools);
    EXPECT_EQ(a.inner.x, b.inner.x);
    EXPECT_EQ(a.inner.s, b.inner.s);
    // The size check has to stop here, since the loop would otherwise index past the shorter list.
    // ASSERT leaves just this helper; the calling test goes on.
    ASSERT_EQ(a.inners.size(), b.inners.size());
    for (size_t i = 0; i < a.inners.size(); ++i) {
        EXPECT_EQ(a.inners[i].x, b.inners[i].x);
        EXPECT_EQ(a.inners[i].s, b.inners[i].s);
    }
}

TEST(Json, WritesFieldsInDeclarationOrderAsCompactText) {
    EXPECT_EQ(ToJson(Filled()), kFilledText);
    // Defaults are written out too, down to empty strings and lists.
    EXPECT_EQ(ToJson(Everything{}),
              R"({"flag":false,"count":0,"big":0,"f":0,"d":0,"name":"","kind":0,"ints":[],"floats":[],)"
              R"("names":[],"bools":[],"inner":{"x":1,"s":"in"},"inners":[]})");
}

TEST(Json, RoundTripKeepsEveryField) {
    const Everything original = Filled();
    Everything back;
    std::string error;
    ASSERT_TRUE(FromJson(ToJson(original), back, &error)) << error;
    ExpectSame(back, original);

    Everything viaValue;
    // The same trip without text in between, so the value form has to carry the members by itself.
    FromJsonValue(ToJsonValue(original), viaValue);
    ExpectSame(viaValue, original);
}

TEST(Json, ValueFormMatchesTheText) {
    const Json value = ToJsonValue(Filled());
    EXPECT_EQ(value, Json::parse(kFilledText));
    // The Json type keeps members in the order they were added; sorted keys would start with
    // "big".
    EXPECT_EQ(value.begin().key(), "flag");
    EXPECT_EQ(value["f"].get<double>(), 0.1);  // the float's shortest text, not 0.100000001490116
}

TEST(Json, MissingMembersKeepDefaults) {
    Everything e;
    e.name = "keep";
    // The unknown member is skipped without an error, and the nested object is merged in the same
    // way: s is replaced while x keeps its 1.
    ASSERT_TRUE(FromJson(R"({"count":7,"inner":{"s":"z"},"unknown":[1,2]})", e));
    EXPECT_EQ(e.count, 7);
    EXPECT_EQ(e.name, "keep");
    EXPECT_EQ(e.inner.x, 1);
    EXPECT_EQ(e.inner.s, "z");
    // Members in another order are still found.
    ASSERT_TRUE(FromJson(R"({"inners":[{"s":"late"}],"flag":true})", e));
    EXPECT_TRUE(e.flag);
    ASSERT_EQ(e.inners.size(), 1u);
    // List elements start from a default Inner, so the x that is missing here is 1.
    EXPECT_EQ(e.inners[0].x, 1);
    EXPECT_EQ(e.inners[0].s, "late");
}

TEST(Json, WrongKindsKeepDefaults) {
    Everything e = Filled();
    // Each value has a JSON kind that does not fit its member, for example 1 for a bool or true
    // for an integer. Nothing is converted, and the call still succeeds because the text itself is
    // valid.
    ASSERT_TRUE(FromJson(R"({"flag":1,"count":"7","big":true,"f":"x","d":null,"name":5,"kind":"Fancy",)"
                         R"("ints":{},"floats":3,"names":"a","bools":[1],"inner":[],"inners":{}})",
                         e));
    Everything expected = Filled();
    expected.bools = {false};  // the array itself was right; its element was not
    ExpectSame(e, expected);

    Everything v;
    // An element of the wrong kind keeps its place and gets the default value, so [1,"a",3,null]
    // becomes 1, 0, 3, 0 and later elements do not shift.
    ASSERT_TRUE(FromJson(R"({"ints":[1,"a",3,null],"inners":[5,{"x":9}]})", v));
    EXPECT_EQ(v.ints, (std::vector<int>{1, 0, 3, 0}));
    ASSERT_EQ(v.inners.size(), 2u);
    EXPECT_EQ(v.inners[0].x, 1);
    EXPECT_EQ(v.inners[1].x, 9);
    EXPECT_EQ(v.inners[1].s, "in");
}

TEST(Json, NumbersIntoIntegersSaturateAndTruncate) {
    struct Case {
        const char* text;
        int count;
        int64_t big;
    };
    // Both widths read the same text. 2147483648 is one more than an int can hold, so count stops
    // at INT_MAX while big takes it exactly; 18446744073709551615 is too large for both.
    const Case cases[] = {
        {"3.9", 3, 3},
        {"-3.9", -3, -3},
        {"1e20", INT_MAX, INT64_MAX},
        {"-1e20", INT_MIN, INT64_MIN},
        {"2147483648", INT_MAX, 2147483648LL},
        {"-2147483649", INT_MIN, -2147483649LL},
        {"18446744073709551615", INT_MAX, INT64_MAX},
        {"-9223372036854775808", INT_MIN, INT64_MIN},
        {"1e400", 0, 0},  // too large for a double: left alone if the parser takes it at all
    };
    for (const Case& c : cases) {
        Everything e;
        const std::string text = std::string(R"({"count":)") + c.text + R"(,"big":)" + c.text + "}";
        // A refusal is accepted for 1e400 alone; for another row this check fails.
        if (!FromJson(text, e)) {
            EXPECT_STREQ(c.text, "1e400");
            continue;
        }
        EXPECT_EQ(e.count, c.count) << c.text;
        EXPECT_EQ(e.big, c.big) << c.text;
    }
    Everything e;
    ASSERT_TRUE(FromJson(R"({"f":1e300,"floats":[-1e300,7]})", e));
    // 1e300 fits a double but not a float. It is held at the largest float, since an infinity
    // would be written back as 0.
    EXPECT_EQ(e.f, FLT_MAX);
    EXPECT_EQ(e.floats, (std::vector<float>{-FLT_MAX, 7.0f}));
}

TEST(Json, FloatTextIsTheShortestThatReadsBack) {
    struct Case {
        float value;
        const char* text;
    };
    // Shortest means the fewest digits that still identify the float, so a third needs eight
    // digits and 1e-45f, the smallest positive float, needs one.
    const Case cases[] = {
        {0.1f, "0.1"},          {1.0f, "1"},           {16777216.0f, "16777216"}, {-2.5f, "-2.5"},
        {1.0f / 3.0f, "0.33333334"}, {123456.79f, "123456.79"}, {100.0f, "100"}, {1e16f, "1e+16"},
        {1.5e-7f, "1.5e-07"},   {FLT_MAX, "3.4028235e+38"}, {1e-45f, "1e-45"}, {0.0f, "0"},
    };
    for (const Case& c : cases) EXPECT_EQ(json::FloatText(c.value), c.text);
    EXPECT_EQ(json::DoubleText(0.1), "0.1");
    EXPECT_EQ(json::DoubleText(2.0 / 3.0), "0.6666666666666666");
    EXPECT_EQ(json::DoubleText(1e300), "1e+300");

    // Every text must read back as the very same float.
    std::mt19937 gen(12345);
    // The seed is fixed, so each run tries the same 20000 patterns and a failure can be repeated.
    for (int i = 0; i < 20000; ++i) {
        // Random bits instead of random numbers reach tiny, huge and negative floats alike.
        const uint32_t bits = gen();
        float value;
        std::memcpy(&value, &bits, sizeof value);
        // JSON has no notation for NaN and infinity, so there is no text to read back.
        if (!std::isfinite(value)) continue;
        const std::string text = json::FloatText(value);
        ASSERT_EQ(std::strtof(text.c_str(), nullptr), value) << text;
    }
}

TEST(Json, NonFiniteNumbersAreWrittenAsZero) {
    Everything e;
    e.f = std::numeric_limits<float>::quiet_NaN();
    e.d = -std::numeric_limits<double>::infinity();
    e.floats = {std::numeric_limits<float>::infinity(), 2.0f};
    const std::string text = ToJson(e);
    // f and d are neighbours in Fields, so one search covers both.
    EXPECT_NE(text.find(R"("f":0,"d":0,)"), std::string::npos) << text;
    // The infinite element becomes 0 and keeps its place in the list.
    EXPECT_NE(text.find(R"("floats":[0,2])"), std::string::npos) << text;
    const Json value = ToJsonValue(e);
    EXPECT_EQ(value["f"], 0.0);
    EXPECT_EQ(value["d"], 0.0);
}

TEST(Json, StringsAreEscapedAndUtf8PassesThrough) {
    Everything e;
    e.name = "q\" b\\ n\n t\t c\x01 d\x7f \xC3\xA9 \xE6\xBC\xA2 \xF0\x9F\x98\x80 /";
    const std::string text = ToJson(e);
    // JSON demands escapes for quotes, backslashes and characters below 0x20. The byte 0x7f, the
    // slash and UTF-8 may stand as they are, which is why the literal switches from raw to
    // ordinary for the rest.
    const std::string expected = R"("name":"q\" b\\ n\n t\t c\u0001 d)" "\x7f \xC3\xA9 \xE6\xBC\xA2 \xF0\x9F\x98\x80 /\"";
    EXPECT_NE(text.find(expected), std::string::npos) << text;
    Everything back;
    ASSERT_TRUE(FromJson(text, back));
    EXPECT_EQ(back.name, e.name);
}

TEST(Json, BrokenUtf8IsReplacedSoTheTextStillParses) {
    Everything e;
    // The literal is split because a hex escape runs on over hex digits and would swallow the b.
    e.name = std::string("a\xFF" "b\xC3") + "\xED\xA0\x80";  // stray byte, cut sequence, surrogate
    const std::string text = ToJson(e);
    Everything back;
    std::string error;
    ASSERT_TRUE(FromJson(text, back, &error)) << error;
    // One replacement character per bad byte: one for the stray byte, then one for the cut
    // sequence and three for the surrogate, which makes four after the b.
    EXPECT_EQ(back.name, "a\xEF\xBF\xBD" "b\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");
    // The value form must be mended as well, or turning it into text later could fail on the
    // broken bytes.
    EXPECT_NO_THROW(ToJsonValue(e).dump());
}

// A record with optional fields and colours.
struct Decorated {
    int n = 0;
    Color tint{0.0f, 0.0f, 0.0f, 0.0f};
    std::optional<Inner> extra;
    std::optional<int> maybe;
    std::vector<Color> palette;
    // A list element has no name that could be left out, so an empty one is written as null to
    // hold its place.
    std::vector<std::optional<int>> gaps;
    // Comes after the optional members, so a misplaced comma around an omitted one would show in
    // the text.
    int last = 0;
    template <class V>
    void Fields(V& v) {
        v("n", n);
        v("tint", tint);
        v("extra", extra);
        v("maybe", maybe);
        v("palette", palette);
        v("gaps", gaps);
        v("last", last);
    }
};

TEST(Json, EmptyOptionalsAreLeftOutAndColoursAreObjects) {
    Decorated d;
    d.tint = {0.25f, 0.88f, 1.0f, 0.5f};
    // extra and maybe are empty and vanish together with their names, while empty lists stay as
    // [].
    EXPECT_EQ(ToJson(d), R"({"n":0,"tint":{"r":0.25,"g":0.88,"b":1,"a":0.5},"palette":[],"gaps":[],"last":0})");
    EXPECT_EQ(ToJsonValue(d), Json::parse(ToJson(d)));

    d.extra = Inner{4, "x"};
    d.maybe = -3;
    d.palette = {Color{1.0f, 0.5f, 0.0f, 1.0f}};
    d.gaps = {7, std::nullopt};
    d.last = 9;
    const std::string text =
        R"({"n":0,"tint":{"r":0.25,"g":0.88,"b":1,"a":0.5},"extra":{"x":4,"s":"x"},"maybe":-3,)"
        R"("palette":[{"r":1,"g":0.5,"b":0,"a":1}],"gaps":[7,null],"last":9})";
    EXPECT_EQ(ToJson(d), text);
    const Json value = ToJsonValue(d);
    EXPECT_EQ(value, Json::parse(text));
    // Channels keep the order r, g, b, a; sorted keys would begin with a.
    EXPECT_EQ(value["tint"].begin().key(), "r");

    Decorated back;
    ASSERT_TRUE(FromJson(text, back));
    // Exact comparison works because the written text reads back as the same float, 0.88 included.
    EXPECT_EQ(back.tint, d.tint);
    ASSERT_TRUE(back.extra.has_value());
    EXPECT_EQ(back.extra->x, 4);
    EXPECT_EQ(back.extra->s, "x");
    EXPECT_EQ(back.maybe, -3);
    EXPECT_EQ(back.palette, d.palette);
    EXPECT_EQ(back.gaps, d.gaps);
    EXPECT_EQ(ToJson(back), text);

    Decorated viaValue;
    FromJsonValue(value, viaValue);
    EXPECT_EQ(ToJson(viaValue), text);
}

TEST(Json, OptionalsAndColoursReadForgivingly) {
    Decorated d;
    // Channels are read one by one: g is taken, the text given for a is ignored, and r and b keep
    // what they had.
    ASSERT_TRUE(FromJson(R"({"extra":{"s":"only"},"tint":{"g":0.5,"a":"x"},"maybe":null})", d));
    ASSERT_TRUE(d.extra.has_value());  // present: filled in, missing members at their defaults
    EXPECT_EQ(d.extra->x, 1);
    EXPECT_EQ(d.extra->s, "only");
    EXPECT_EQ(d.tint, Color(0.0f, 0.5f, 0.0f, 0.0f));
    EXPECT_FALSE(d.maybe.has_value());

    // null empties an optional; a value of another kind leaves it as it was.
    d.maybe = 5;
    // An array does not count as a colour, even with four numbers in it.
    ASSERT_TRUE(FromJson(R"({"extra":null,"maybe":"seven","tint":[1,2,3,4]})", d));
    EXPECT_FALSE(d.extra.has_value());
    EXPECT_EQ(d.maybe, 5);
    EXPECT_EQ(d.tint, Color(0.0f, 0.5f, 0.0f, 0.0f));
    // A value of the wrong kind does not bring an empty optional to life, whereas 2.9 is a number
    // and is cut to 2 as for a plain int.
    ASSERT_TRUE(FromJson(R"({"extra":5,"maybe":2.9})", d));
    EXPECT_FALSE(d.extra.has_value());
    EXPECT_EQ(d.maybe, 2);

    // Non-finite colour channels are never written.
    d.tint = {std::numeric_limits<float>::quiet_NaN(), 1.0f, std::numeric_limits<float>::infinity(), 1.0f};
    EXPECT_NE(ToJson(d).find(R"("tint":{"r":0,"g":1,"b":0,"a":1})"), std::string::npos);
    EXPECT_EQ(ToJsonValue(d)["tint"]["b"], 0.0);
}

TEST(Json, BadTextGivesAnErrorAndLeavesTheRecordAlone) {
    // Nesting this deep could exhaust the stack of a parser that recurses without a limit, so it
    // has to end in an ordinary error.
    const std::string deep(100000, '[');
    // The last two are valid JSON but not objects, so they cannot fill a record.
    const char* bad[] = {"", "{", R"({"count":})", "[1,2", "{'a':1}", R"({"count":1}x)", "[1]", "7"};
    for (const char* text : bad) {
        Everything e = Filled();
        std::string error;
        EXPECT_FALSE(FromJson(text, e, &error)) << text;
        EXPECT_FALSE(error.empty()) << text;
        // The text with a trailing x holds a good count of 1 before its error. The record must
        // still show -42, so nothing may be stored until the whole text has proved valid.
        ExpectSame(e, Filled());
    }
    Json value;
    std::string error;
    EXPECT_FALSE(json::Parse(deep, value, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(json::Parse(R"({"a":[1,{"b":null}]})", value));
    EXPECT_EQ(value["a"][1]["b"], nullptr);
}

}  // namespace
}  // namespace qv
