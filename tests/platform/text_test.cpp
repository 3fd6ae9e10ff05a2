#include "platform/text.h"

#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <string>

namespace qv {
namespace {

const Color kRed{1, 0, 0, 1};

struct ParseCase {
    const char* input;
    bool rich;
    std::vector<RichSpan> expected;
};

RichSpan Span(std::string text, int size = 13, bool bold = false, bool italic = false, bool lineBreak = false) {
    RichSpan s;
    s.text = std::move(text);
    s.size = size;
    s.bold = bold;
    s.italic = italic;
    s.lineBreak = lineBreak;
    return s;
}

RichSpan Colored(std::string text, Color c) {
    RichSpan s = Span(std::move(text));
    s.hasColor = true;
    s.color = c;
    return s;
}

TEST(RichText, ParsesTagsNestingAndBreaks) {
    const std::vector<ParseCase> cases = {
        {"plain", true, {Span("plain")}},
        {"<b>bold</b> x", true, {Span("bold", 13, true), Span(" x")}},
        {"<size=20>big <i>both</i></size> end", true, {Span("big ", 20), Span("both", 20, false, true), Span(" end")}},
        {"<b><i>bi</b>i</i>", true, {Span("bi", 13, true, true), Span("i", 13, false, true)}},
        {"<color=red>r</color>", true, {Colored("r", kRed)}},
        {"<color=#FF000080>h</color>", true, {Colored("h", Color{1, 0, 0, 128.0f / 255.0f})}},
        {"<color=#00ff00>g<color=#0000ff>b</color>g</color>", true,
         {Colored("g", Color{0, 1, 0, 1}), Colored("b", Color{0, 0, 1, 1}), Colored("g", Color{0, 1, 0, 1})}},
        {"a\nb", true, {Span("a", 13, false, false, true), Span("b")}},
        {"a\n\nb", true, {Span("a", 13, false, false, true), Span("", 13, false, false, true), Span("b")}},
        {"<b>x\ny</b>", true, {Span("x", 13, true, false, true), Span("y", 13, true)}},
        // Tags that close nothing or are malformed stay as text.
        {"</b>x", true, {Span("</b>x")}},
        {"<size=abc>x", true, {Span("<size=abc>x")}},
        {"<size=0>x", true, {Span("<size=0>x")}},
        {"<color=#12345>x", true, {Span("<color=#12345>x")}},
        {"a < b", true, {Span("a < b")}},
        {"<u>x</u>", true, {Span("<u>x</u>")}},
        // An open tag runs to the end.
        {"<b>x", true, {Span("x", 13, true)}},
        // Without rich text every tag is text.
        {"<b>x</b>", false, {Span("<b>x</b>")}},
    };
    for (const ParseCase& c : cases) {
        EXPECT_EQ(ParseRichText(c.input, 13, false, false, c.rich), c.expected) << c.input;
    }
}

TEST(RichText, BaseLookAppliesUnderTags) {
    auto spans = ParseRichText("a<i>b</i>", 30, true, false, true);
    ASSERT_EQ(spans.size(), 2u);
    EXPECT_TRUE(spans[0].bold && !spans[0].italic && spans[0].size == 30);
    EXPECT_TRUE(spans[1].bold && spans[1].italic);
    EXPECT_EQ(StripRichText("<b>Up</b><size=9>date</size>\n<color=red>now</color>"), "Update\nnow");
}

// Font metrics straight from the font library, to check layout against.
class TextLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(Text::Init(&error)) << error;
    }
    static TTF_Font* Font(int size, const char* file) {
        static std::map<std::pair<int, std::string>, TTF_Font*> fonts;
        auto& f = fonts[{size, file}];
        if (!f) f = TTF_OpenFont((Text::DefaultFolder() + "/" + file).c_str(), size);
        return f;
    }
    static float W(const char* text, int size = 20, const char* file = "DejaVuSans.ttf") {
        int w = 0, h = 0;
        TTF_SizeUTF8(Font(size, file), text, &w, &h);
        return static_cast<float>(w);
    }
    static float Skip(int size, const char* file = "DejaVuSans.ttf") { return static_cast<float>(TTF_FontLineSkip(Font(size, file))); }
    static TextFormat Format(int size = 20, bool wrap = false) {
        TextFormat f;
        f.fontSize = size;
        f.wordWrap = wrap;
        f.richText = true;
        return f;
    }
    static std::vector<std::string> Lines(const TextLayout& l) {
        std::vector<std::string> out(l.lines.size());
        for (const TextPiece& p : l.pieces) out[p.line] += p.text;
        return out;
    }
};

TEST_F(TextLayoutTest, MeasuresLinesAndRichRuns) {
    EXPECT_EQ(Text::Measure("Harbor", Format()), (Vec2{W("Harbor"), Skip(20)}));
    EXPECT_EQ(Text::Measure("ab\nHarbor", Format()), (Vec2{W("Harbor"), 2 * Skip(20)}));
    EXPECT_EQ(Text::Measure("<b>Gold</b> 120", Format()).x, W("Gold", 20, "DejaVuSans-Bold.ttf") + W(" 120"));
    EXPECT_EQ(Text::Measure("<i>x</i><b><i>y</i></b>", Format()).x,
              W("x", 20, "DejaVuSans-Oblique.ttf") + W("y", 20, "DejaVuSans-BoldOblique.ttf"));
    // A bigger run makes its line taller.
    EXPECT_EQ(Text::Measure("a<size=40>B</size>\nc", Format()).y, Skip(40) + Skip(20));
    // An empty text still has the height of one line; a trailing break adds one.
    EXPECT_EQ(Text::Measure("", Format()), (Vec2{0, Skip(20)}));
    EXPECT_EQ(Text::Measure("a\n", Format()).y, 2 * Skip(20));
}

TEST_F(TextLayoutTest, WrapsAtSpacesAndSplitsLongWords) {
    const float two = W("aaa aaa");
    auto fits = Text::Layout("aaa aaa aaa", Format(20, true), two);
    EXPECT_EQ(Lines(*fits), (std::vector<std::string>{"aaa aaa", "aaa"}));
    EXPECT_EQ(fits->lines[0].width, two);  // the space at the break takes no room
    auto narrower = Text::Layout("aaa aaa aaa", Format(20, true), two - 1);
    EXPECT_EQ(Lines(*narrower), (std::vector<std::string>{"aaa", "aaa", "aaa"}));
    EXPECT_EQ(Text::MeasureHeight("aaa aaa aaa", Format(20, true), two - 1), 3 * Skip(20));
    // Without word wrap the width is ignored.
    EXPECT_EQ(Lines(*Text::Layout("aaa aaa aaa", Format(20, false), 10)).size(), 1u);
    // A word wider than the line is broken between characters.
    auto split = Text::Layout("mmmmmmmmmmmm", Format(20, true), W("mmmmm"));
    EXPECT_EQ(Lines(*split), (std::vector<std::string>{"mmmmm", "mmmmm", "mm"}));
    // Rich runs wrap as one text.
    auto rich = Text::Layout("<b>aaa</b> bbb", Format(20, true), W("aaa", 20, "DejaVuSans-Bold.ttf") + 2);
    EXPECT_EQ(Lines(*rich), (std::vector<std::string>{"aaa", "bbb"}));
}

TEST_F(TextLayoutTest, DrawnPiecesAreExactlyAsWideAsMeasured) {
    auto layout = Text::Layout("<b>Attack</b>  (<color=#ffd060>12</color>)\n<size=30>Harbor</size> <i>1,234</i>", Format(), -1);
    float widest = 0;
    for (const TextLine& line : layout->lines) widest = std::max(widest, line.width);
    EXPECT_EQ(widest, layout->width);
    for (const TextPiece& p : layout->pieces) {
        TextBitmap bmp = Text::Rasterise(p);
        EXPECT_EQ(static_cast<float>(bmp.width), p.width) << p.text;
        EXPECT_EQ(static_cast<float>(bmp.height), p.height) << p.text;
        EXPECT_EQ(bmp.rgba.size(), static_cast<size_t>(bmp.width * bmp.height * 4));
    }
}

TEST_F(TextLayoutTest, AlignsLinesInTheirRect) {
    auto layout = Text::Layout("ab\nHarbor", Format(), -1);
    const TextPiece& first = layout->pieces[0];  // "ab", the shorter line
    const Rect r{10, 20, 300, 100};
    const float lw = W("ab"), h = 2 * Skip(20);
    struct Case { TextAnchor anchor; Vec2 expected; };
    const Case cases[] = {
        {TextAnchor::UpperLeft, {10, 20}},
        {TextAnchor::UpperCenter, {10 + (300 - lw) / 2, 20}},
        {TextAnchor::UpperRight, {10 + 300 - lw, 20}},
        {TextAnchor::MiddleLeft, {10, 20 + (100 - h) / 2}},
        {TextAnchor::MiddleCenter, {10 + (300 - lw) / 2, 20 + (100 - h) / 2}},
        {TextAnchor::LowerRight, {10 + 300 - lw, 20 + 100 - h}},
    };
    for (const Case& c : cases) EXPECT_EQ(layout->PiecePosition(first, r, c.anchor), c.expected) << static_cast<int>(c.anchor);
}

TEST_F(TextLayoutTest, CachesLayouts) {
    const auto before = Text::LayoutsComputed();
    auto a = Text::Layout("cached once", Format(), -1);
    auto b = Text::Layout("cached once", Format(), -1);
    EXPECT_EQ(a.get(), b.get());
    EXPECT_EQ(Text::LayoutsComputed(), before + 1);
    // The colour is not part of the layout, the size is.
    TextFormat tinted = Format();
    tinted.color = kRed;
    EXPECT_EQ(Text::Layout("cached once", tinted, -1).get(), a.get());
    EXPECT_NE(Text::Layout("cached once", Format(21), -1).get(), a.get());
}

// A long line of words is laid out as bounded pieces side by side: the
// words and their order kept, each piece measured on its own (so drawing
// still matches), the line as wide as its pieces, wrapping unchanged.
TEST_F(TextLayoutTest, LongTextsLayOutAsBoundedPiecesInOrder) {
    std::string text;
    for (int i = 0; i < 2000; ++i) text += "word" + std::to_string(i % 10) + " ";
    text += "end";
    auto line = Text::Layout(text, Format(), -1);
    ASSERT_EQ(line->lines.size(), 1u);
    EXPECT_EQ(Lines(*line)[0], text);
    EXPECT_GT(line->pieces.size(), 100u);
    float x = 0;
    for (const TextPiece& p : line->pieces) {
        EXPECT_LE(p.text.size(), 64u + 6u) << p.text;  // a piece takes words until it holds 64 bytes
        EXPECT_EQ(p.x, x);
        EXPECT_EQ(p.width, W(p.text.c_str()));
        x += p.width;
    }
    EXPECT_EQ(line->lines[0].width, x);

    // Wrapped, every line holds whole words and fits.
    const float width = W("word1 word2 word3");
    auto wrapped = Text::Layout(text, Format(20, true), width);
    EXPECT_EQ(wrapped->lines.size(), 667u);  // three words a line
    for (const TextLine& l : wrapped->lines) EXPECT_LE(l.width, width);
    EXPECT_EQ(Lines(*wrapped)[5], "word5 word6 word7");
}

// Texts made of what looks like tags: many '<' without a '>', deep nests
// and overlong tags parse to what would be shown.
TEST(RichText, ManyOpenBracketsAndDeepNestsParseWhole) {
    const std::string brackets(100000, '<');
    const auto open = ParseRichText(brackets + "b>x", 13, false, false, true);
    ASSERT_EQ(open.size(), 2u);
    EXPECT_EQ(open[0].text, std::string(99999, '<'));
    EXPECT_TRUE(open[1].bold);
    EXPECT_EQ(open[1].text, "x");

    std::string nest;
    for (int i = 0; i < 20000; ++i) nest += "<size=" + std::to_string(10 + i % 7) + ">";
    const auto deep = ParseRichText(nest + "y", 13, false, false, true);
    ASSERT_EQ(deep.size(), 1u);
    EXPECT_EQ(deep[0].size, 10 + 19999 % 7);

    const std::string overlong = "<color=#" + std::string(60, 'f') + ">z";
    EXPECT_EQ(ParseRichText(overlong, 13, false, false, true)[0].text, overlong);
}

// The caches are held to their budgets however many sizes the texts come
// in (every window size brings new ones): open fonts, then layouts and
// piece textures, the least recently used going first.
TEST_F(TextLayoutTest, FontsLayoutsAndTexturesStayWithinTheirBudgets) {
    for (int size = 8; size < 208; ++size) {
        Text::BeginFrame();
        Text::Layout("Gold " + std::to_string(size), Format(size), -1);
    }
    Text::BeginFrame();
    Text::BeginFrame();
    EXPECT_LE(Text::OpenFonts(), 19u);  // 32 MB of fonts at about 1.7 MB each
    // The text just used stays cached and its font open.
    const auto computed = Text::LayoutsComputed();
    Text::Layout("Gold 207", Format(207), -1);
    EXPECT_EQ(Text::LayoutsComputed(), computed);

    // Big pieces: about 0.5 MB of texture each, 300 of them in all.
    for (int i = 0; i < 300; ++i) {
        Text::BeginFrame();
        TextPiece p;
        p.text = "WWWWWW" + std::to_string(i);
        p.size = 120;
        p.width = 1;
        ASSERT_NE(Text::PieceTexture(p), nullptr);
    }
    Text::BeginFrame();
    Text::BeginFrame();
    EXPECT_LE(Text::CachedBytes(), 24u * 1024 * 1024);  // 8 MB of layouts + 16 MB of textures
    EXPECT_LT(Text::CachedTextures(), 300u);
}

TEST(TextFonts, MissingFontFileIsAClearErrorNamingThePath) {
    const std::string folder = ::testing::TempDir() + "/no_fonts_here";
    std::string error;
    EXPECT_FALSE(Text::Init(folder, &error));
    EXPECT_NE(error.find(folder + "/DejaVuSans.ttf"), std::string::npos) << error;
    EXPECT_FALSE(Text::IsReady());
    ASSERT_TRUE(Text::Init(&error));
}

}  // namespace
}  // namespace qv
