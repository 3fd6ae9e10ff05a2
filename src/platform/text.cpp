/*
 * Turns text with simple markup into positioned pieces and white bitmaps, and caches both.
 * Text::Layout looks in the cache and on a miss runs ComputeLayout, where ParseRichText cuts the
 * text into spans and LineBuilder measures and wraps them with fonts from GetFont. PieceTexture
 * then rasterises a piece once and hands out the shared texture. The fonts and the caches live in
 * two static objects without a lock, so calls must not overlap between threads. BeginFrame has to
 * run once per frame, since it advances the counters by which unused entries are found and
 * dropped.
 */
#include "platform/text.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <unordered_map>

#include "platform/log.h"

namespace qv {
namespace {

// ---- Rich text ---------------------------------------------------------

struct RichState {
    // Depths rather than flags, so nested tags work: in "<b><b>x</b>y</b>" the y is still bold.
    int boldDepth = 0;
    int italicDepth = 0;
    // Sizes and colours are stacks; the innermost open tag is at the back and wins.
    std::vector<int> sizes;
    std::vector<Color> colors;
};

std::string_view Unquote(std::string_view v) {
    // The length test keeps a lone quote from serving as both ends. A pair must match: "14" in
    // either kind of quote gives 14, mixed quotes stay.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) return v.substr(1, v.size() - 2);
    return v;
}

// Applies tag (the text between < and >) to state; false when it is not a
// tag we know, and then state is as it was. With apply off it only tells.
bool ApplyTag(std::string_view tag, RichState& state, bool apply = true) {
    // No tag we know is longer; a longer run stays text without a look.
    if (tag.size() > 40) return false;
    if (tag == "b") { if (apply) ++state.boldDepth; return true; }
    if (tag == "i") { if (apply) ++state.italicDepth; return true; }
    // A closing tag with nothing open is refused and so stays visible as text. Kinds are tracked
    // apart, so "<b><i></b></i>" is accepted although the tags cross.
    if (tag == "/b") { if (state.boldDepth == 0) return false; if (apply) --state.boldDepth; return true; }
    if (tag == "/i") { if (state.italicDepth == 0) return false; if (apply) --state.italicDepth; return true; }
    if (tag == "/size") { if (state.sizes.empty()) return false; if (apply) state.sizes.pop_back(); return true; }
    if (tag == "/color") { if (state.colors.empty()) return false; if (apply) state.colors.pop_back(); return true; }
    if (tag.starts_with("size=")) {
        std::string_view v = Unquote(tag.substr(5));
        int n = 0;
        auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
        // The whole value must be a positive number: "14px" stops at the p, an empty value has no
        // digits, and a number too large for int sets ec.
        if (ec != std::errc() || end != v.data() + v.size() || n <= 0) return false;
        if (apply) state.sizes.push_back(std::min(n, 1000));
        return true;
    }
    if (tag.starts_with("color=")) {
        std::optional<Color> c = Color::FromHtml(Unquote(tag.substr(6)));
        if (!c) return false;
        if (apply) state.colors.push_back(*c);
        return true;
    }
    return false;
}

// ---- Fonts -------------------------------------------------------------

constexpr std::array<const char*, 4> kFaceFiles = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSans-Oblique.ttf",
                                                   "DejaVuSans-BoldOblique.ttf"};
constexpr int kMaxFontSize = 512;

// Open fonts are kept while used and closed, least recently used first,
// once they hold more than kFontBudget: every window size brings its own
// font sizes, and an open face with its glyph cache takes about 1.7 MB.
constexpr size_t kFontBytes = 1700 * 1024;
// At 1700 KiB a font, 19 fonts (32300 KiB) fit into these 32768 KiB and the 20th goes over.
constexpr size_t kFontBudget = 32 * 1024 * 1024;

struct OpenFont {
    // Null when the file could not be opened; the entry is kept all the same.
    TTF_Font* font = nullptr;
    std::uint64_t lastUsed = 0;  // Text's frame counter
};

// Holds the fonts opened so far. Its frame counter is separate from the one in LayoutCache;
// BeginFrame moves both.
struct FontSet {
    std::string folder;
    bool ready = false;
    std::map<std::pair<int, int>, OpenFont> fonts;  // (face, size)
    std::uint64_t frame = 0;
};

FontSet& Fonts() {
    static FontSet set;
    return set;
}

// The result indexes kFaceFiles, so the two must keep the same order: bold adds 1, italic adds 2,
// and both give 3, the bold oblique face.
int FaceIndex(bool bold, bool italic) { return (bold ? 1 : 0) + (italic ? 2 : 0); }

int ClampSize(int size) { return std::clamp(size, 1, kMaxFontSize); }

// The pointer stays valid until the next Text::BeginFrame.
TTF_Font* GetFont(int size, bool bold, bool italic) {
    FontSet& set = Fonts();
    if (!set.ready) {
        static bool reported = false;
        std::string error;
        // Init begins with Shutdown here, which empties the layout and texture caches. So nothing
        // may hold an iterator or reference into them across a call that can reach GetFont.
        if (!Text::Init(Text::DefaultFolder(), &error)) {
            // A missing font would otherwise be logged for every word measured; Init itself is
            // tried again each time.
            if (!reported) Log::Exception(error);
            reported = true;
            return nullptr;
        }
    }
    const int face = FaceIndex(bold, italic);
    size = ClampSize(size);
    auto key = std::make_pair(face, size);
    auto it = set.fonts.find(key);
    if (it != set.fonts.end()) {
        it->second.lastUsed = set.frame;
        return it->second.font;
    }
    const std::string path = set.folder + "/" + kFaceFiles[face];
    TTF_Font* font = TTF_OpenFont(path.c_str(), size);
    if (!font) Log::Exception("Could not open font " + path + ": " + TTF_GetError());
    // A failed open is stored as null too, so the next call finds it and neither retries nor logs
    // again.
    set.fonts[key] = OpenFont{.font = font, .lastUsed = set.frame};
    return font;
}

// Closes the least recently used fonts not used this frame or the last
// while the open ones exceed the budget.
void TrimFonts() {
    FontSet& set = Fonts();
    if (set.fonts.size() * kFontBytes <= kFontBudget) return;
    std::vector<std::pair<std::uint64_t, std::pair<int, int>>> idle;
    // In frame 10 a font last used in frame 8 is idle, while one used in frame 9 stays. Hence the
    // open fonts can remain above the budget when many are in use.
    for (const auto& [key, open] : set.fonts)
        if (open.lastUsed + 1 < set.frame) idle.emplace_back(open.lastUsed, key);
    std::sort(idle.begin(), idle.end());
    for (const auto& [lastUsed, key] : idle) {
        if (set.fonts.size() * kFontBytes <= kFontBudget) break;
        // The find cannot miss: the keys were gathered from this same map just above, and each
        // occurs once.
        auto it = set.fonts.find(key);
        if (it->second.font) TTF_CloseFont(it->second.font);
        set.fonts.erase(it);
    }
}

float SizeOf(TTF_Font* font, std::string_view text) {
    if (!font || text.empty()) return 0.0f;
    int w = 0, h = 0;
    // SDL_ttf wants zero-terminated text, which a view does not promise. A zero byte inside the
    // text ends the measuring there.
    const std::string s(text);
    if (TTF_SizeUTF8(font, s.c_str(), &w, &h) != 0) return 0.0f;
    return static_cast<float>(w);
}

// ---- Layout ------------------------------------------------------------

size_t Utf8Length(std::string_view s, size_t i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte tells the length: 0xC3 >> 5 is 6, so two bytes. A stray or invalid byte counts
    // as one, so callers still move forward.
    size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    // A sequence cut off by the end of the text is shortened to what is left. i must be below
    // s.size().
    return std::min(n, s.size() - i);
}

// A piece takes words until it holds this many bytes; the next word starts a
// new piece on the same line. Each word is measured with the piece it joins,
// so a bounded piece keeps the layout linear in the length of the text (a
// label of a megabyte of words lays out like many short ones), and no piece
// rasterises into a texture wider than a few hundred pixels.
constexpr size_t kPieceBytes = 64;

// Builds one line at a time: AddSpan cuts spans into words and runs of spaces, AddToken places
// them, EndLine closes a line at a wrap and FinishLine moves the finished line to out. The caller
// must finish the last line itself.
struct LineBuilder {
    LineBuilder(TextLayout& o, float maxW, int size, bool bold, bool italic)
        : out(o), maxWidth(maxW), baseSize(size), baseBold(bold), baseItalic(italic) {}
    // Held by reference, so the layout must outlive the builder.
    TextLayout& out;
    float maxWidth;  // < 0: no wrap
    int baseSize;
    bool baseBold;
    bool baseItalic;

    std::vector<TextPiece> line;  // pieces of the line being built
    float x = 0.0f;               // end of the last finished piece on the line
    // Top of the line being built; y grows downward from 0.
    float top = 0.0f;
    // Equal to out.lines.size() between calls. Pieces carry it, and PiecePosition uses it to look
    // up the width of their line.
    int lineIndex = 0;

    // Without wrapping nothing needs a width before its piece is full: the
    // last piece is measured once, when it is done.
    bool unmeasured = false;

    // Must run before the last piece's width is read, that is before a new piece is placed after
    // it and before the line is finished.
    void Settle() {
        if (!unmeasured) return;
        unmeasured = false;
        if (!line.empty()) Remeasure(line.back());
    }

    float PieceEnd() const { return line.empty() ? 0.0f : line.back().x + line.back().width; }

    void StartPiece(const RichSpan& span) {
        Settle();
        TextPiece p;
        p.line = lineIndex;
        // Needs the width of the piece before, which is why Settle comes first.
        p.x = PieceEnd();
        p.size = ClampSize(span.size);
        p.bold = span.bold;
        p.italic = span.italic;
        p.hasColor = span.hasColor;
        p.color = span.color;
        line.push_back(std::move(p));
    }

    // Measures the whole text again instead of adding up parts, because kerning makes the width of
    // a string differ from the sum of its parts.
    void Remeasure(TextPiece& p) { p.width = SizeOf(GetFont(p.size, p.bold, p.italic), p.text); }

    // For wrap points only: it trims trailing spaces, whereas a line break in the text goes to
    // FinishLine directly and keeps them.
    void EndLine() {
        Settle();
        // Spaces at a wrap point take no room at the end of the line.
        while (!line.empty()) {
            TextPiece& last = line.back();
            size_t keep = last.text.find_last_not_of(' ');
            // The piece is empty or all spaces, so it goes entirely and the piece before it is
            // looked at next.
            if (keep == std::string::npos) {
                line.pop_back();
                continue;
            }
            if (keep + 1 < last.text.size()) {
                last.text.resize(keep + 1);
                Remeasure(last);
            }
            break;
        }
        FinishLine();
    }

    // Two passes are needed: the first finds the largest ascent on the line, the second sets
    // pieces on a common baseline. With ascents of 20 and 12, the smaller piece starts 8 pixels
    // lower.
    void FinishLine() {
        Settle();
        float ascent = 0.0f, height = 0.0f;
        for (const TextPiece& p : line) {
            TTF_Font* f = GetFont(p.size, p.bold, p.italic);
            if (!f) continue;
            ascent = std::max(ascent, static_cast<float>(TTF_FontAscent(f)));
            height = std::max(height, static_cast<float>(TTF_FontLineSkip(f)));
        }
        // A blank line has no pieces to take a height from, so the base font gives it one.
        if (line.empty()) height = Text::LineHeight(baseSize, baseBold, baseItalic);
        TextLine tl{.width = PieceEnd(), .height = height, .top = top};
        for (TextPiece& p : line) {
            TTF_Font* f = GetFont(p.size, p.bold, p.italic);
            p.y = top + (f ? ascent - static_cast<float>(TTF_FontAscent(f)) : 0.0f);
            p.height = f ? static_cast<float>(TTF_FontHeight(f)) : 0.0f;
            out.pieces.push_back(std::move(p));
        }
        out.lines.push_back(tl);
        out.width = std::max(out.width, tl.width);
        top += height;
        out.height = top;
        // The pieces were moved from, so the vector must be emptied before the next line uses it.
        line.clear();
        ++lineIndex;
    }

    bool Fits(float end) const { return maxWidth < 0.0f || end <= maxWidth; }

    // Whether the next text of span goes into a piece of its own.
    bool NeedsPiece(const RichSpan& span) const {
        return line.empty() || !SameLook(line.back(), span) || line.back().text.size() >= kPieceBytes;
    }

    // Appends token (all spaces or no spaces) of span.
    void AddToken(const RichSpan& span, std::string_view token) {
        // Token must not be empty; AddSpan passes runs of at least one character.
        const bool spaces = token.front() == ' ';
        if (NeedsPiece(span)) StartPiece(span);
        if (maxWidth < 0.0f) {
            line.back().text.append(token);
            // Measuring waits for Settle; doing it here would measure the growing piece again with
            // every word.
            unmeasured = true;
            return;
        }
        TextPiece& p = line.back();
        TTF_Font* font = GetFont(p.size, p.bold, p.italic);
        std::string candidate = p.text;
        candidate.append(token);
        const float w = SizeOf(font, candidate);
        // With a maximum of 100, a piece at x 60 whose text would become 60 wide ends at 120, so
        // the token goes to the next line. A token that opens a line is handled here even if it is
        // too wide, as a new line would not help it.
        if (Fits(p.x + w) || (line.size() == 1 && p.text.empty())) {
            if (!Fits(p.x + w) && !spaces) {
                // A word wider than the whole line is split between characters.
                AddCharacters(span, token);
                return;
            }
            p.text = std::move(candidate);
            p.width = w;
            return;
        }
        // The piece was opened for this token and got nothing, so it does not belong to the line
        // being closed.
        if (p.text.empty()) line.pop_back();
        EndLine();
        if (spaces) return;  // the break swallows the spaces
        StartPiece(span);
        // EndLine emptied the vector, so p refers to nothing now and q must be fetched anew. The
        // font still applies, since the new piece has the same look.
        TextPiece& q = line.back();
        const float qw = SizeOf(font, token);
        if (Fits(qw)) {
            q.text.assign(token);
            q.width = qw;
        } else {
            AddCharacters(span, token);
        }
    }

    void AddCharacters(const RichSpan& span, std::string_view word) {
        // Grows the piece by one UTF-8 sequence at a time and measures it whole each time.
        for (size_t i = 0; i < word.size();) {
            const size_t n = Utf8Length(word, i);
            std::string_view ch = word.substr(i, n);
            if (NeedsPiece(span)) StartPiece(span);
            TextPiece& p = line.back();
            TTF_Font* font = GetFont(p.size, p.bold, p.italic);
            std::string candidate = p.text;
            candidate.append(ch);
            const float w = SizeOf(font, candidate);
            // A character wider than the line is placed anyway when the line is empty; otherwise
            // it would keep producing empty lines.
            const bool lineEmpty = line.size() == 1 && p.text.empty();
            if (Fits(p.x + w) || lineEmpty) {
                p.text = std::move(candidate);
                p.width = w;
            } else {
                if (p.text.empty()) line.pop_back();
                // FinishLine is enough here: the line holds nothing but characters of this word,
                // so there are no spaces to trim.
                FinishLine();
                StartPiece(span);
                TextPiece& q = line.back();
                q.text.assign(ch);
                q.width = SizeOf(font, q.text);
            }
            i += n;
        }
    }

    static bool SameLook(const TextPiece& p, const RichSpan& s) {
        // The piece stores a clamped size, so the span's size is clamped before comparing: 600 and
        // 700 both become 512 and match. Colour counts only when one is set.
        return p.size == ClampSize(s.size) && p.bold == s.bold && p.italic == s.italic && p.hasColor == s.hasColor &&
               (!p.hasColor || p.color == s.color);
    }

    void AddSpan(const RichSpan& span) {
        std::string_view t = span.text;
        size_t i = 0;
        while (i < t.size()) {
            // "a  bc" gives "a", two spaces and "bc". Spans are cut separately, so a line can also
            // wrap inside a word where its style changes.
            const bool spaces = t[i] == ' ';
            size_t j = i;
            while (j < t.size() && (t[j] == ' ') == spaces) ++j;
            AddToken(span, t.substr(i, j - i));
            i = j;
        }
    }
};

TextLayout ComputeLayout(std::string_view text, const TextFormat& format, float wrapWidth) {
    TextLayout out;
    const bool bold = format.fontStyle == FontStyle::Bold || format.fontStyle == FontStyle::BoldAndItalic;
    const bool italic = format.fontStyle == FontStyle::Italic || format.fontStyle == FontStyle::BoldAndItalic;
    const int size = ClampSize(format.fontSize);
    std::vector<RichSpan> spans = ParseRichText(text, size, bold, italic, format.richText);
    // A negative width turns wrapping off, while 0 still wraps and puts one character on a line.
    LineBuilder b{out, format.wordWrap && wrapWidth >= 0.0f ? wrapWidth : -1.0f, size, bold, italic};
    for (const RichSpan& s : spans) {
        if (!s.text.empty()) b.AddSpan(s);
        if (s.lineBreak) b.FinishLine();
    }
    // Closes what is left. Empty text still gets one line, and "a\n" gets two, the second blank.
    // When a wrap swallowed the last spaces, no extra line is added.
    if (!b.line.empty() || out.lines.empty() || (!spans.empty() && spans.back().lineBreak)) b.FinishLine();
    // Pieces that carry no text take no part in drawing.
    std::erase_if(out.pieces, [](const TextPiece& p) { return p.text.empty(); });
    return out;
}

// ---- Layout cache ------------------------------------------------------

struct LayoutKey {
    std::string text;
    int size;
    // A FontStyle value in the layout map but a FaceIndex in the texture map, so keys of the two
    // maps must not be mixed.
    int style;
    bool wrap;
    bool rich;
    // -1 whenever wrap is off, so that unwrapped lookups match whatever width the caller passed.
    float wrapWidth;
    bool operator==(const LayoutKey&) const = default;
};

// Borrows the text, so a cache hit costs no string copy. The fields must stay in step with
// LayoutKey.
struct LayoutKeyView {
    std::string_view text;
    int size;
    int style;
    bool wrap;
    bool rich;
    float wrapWidth;
};

struct LayoutKeyHash {
    using is_transparent = void;
    // Both key types hash through this one function, because a view must land in the same bucket
    // as the equal stored key.
    static size_t Mix(std::string_view text, int size, int style, bool wrap, bool rich, float w) {
        size_t h = std::hash<std::string_view>{}(text);
        auto mix = [&h](size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
        mix(static_cast<size_t>(size));
        // The flags sit at 16 and 32, above the style's bits; an overlap would cost extra
        // collisions but not wrong matches.
        mix(static_cast<size_t>(style) | (wrap ? 16u : 0u) | (rich ? 32u : 0u));
        std::uint32_t bits = 0;
        std::memcpy(&bits, &w, sizeof bits);
        mix(bits);
        return h;
    }
    size_t operator()(const LayoutKey& k) const { return Mix(k.text, k.size, k.style, k.wrap, k.rich, k.wrapWidth); }
    size_t operator()(const LayoutKeyView& k) const { return Mix(k.text, k.size, k.style, k.wrap, k.rich, k.wrapWidth); }
};

// Lookup by view needs is_transparent here as well as in the hash.
struct LayoutKeyEq {
    using is_transparent = void;
    static bool Eq(const LayoutKeyView& a, const LayoutKey& b) {
        return a.text == b.text && a.size == b.size && a.style == b.style && a.wrap == b.wrap && a.rich == b.rich &&
               a.wrapWidth == b.wrapWidth;
    }
    bool operator()(const LayoutKey& a, const LayoutKey& b) const { return a == b; }
    bool operator()(const LayoutKeyView& a, const LayoutKey& b) const { return Eq(a, b); }
    bool operator()(const LayoutKey& a, const LayoutKeyView& b) const { return Eq(b, a); }
};

struct CachedLayout {
    // Shared, so a caller may go on using a layout after it has been trimmed from the cache.
    std::shared_ptr<const TextLayout> layout;
    std::uint64_t lastUsed = 0;
    // Remembered from insertion, so trimming subtracts exactly what was added to the total.
    size_t bytes = 0;
};

struct CachedTexture {
    // Null when the piece could not be drawn; that answer is cached too.
    std::shared_ptr<const Texture> texture;
    std::uint64_t lastUsed = 0;
    size_t bytes = 0;
};

struct LayoutCache {
    std::unordered_map<LayoutKey, CachedLayout, LayoutKeyHash, LayoutKeyEq> map;
    // Piece textures under the same kind of key (wrap off, width unused).
    std::unordered_map<LayoutKey, CachedTexture, LayoutKeyHash, LayoutKeyEq> textures;
    size_t layoutBytes = 0;
    size_t textureBytes = 0;
    std::uint64_t frame = 0;
    std::uint64_t computed = 0;
    std::uint64_t rasterised = 0;
};

LayoutCache& Cache() {
    static LayoutCache cache;
    return cache;
}

// Layouts and piece textures stay while they fit their budgets; past one,
// those least recently used go (down to three quarters of it, so trimming
// is rare), never one used in this frame or the last. A resized window
// makes every text anew in new sizes, so age alone would not bound them.
// The GL driver keeps a copy of every texture drawn, so the textures'
// budget counts twice in memory; one screen's texts take a few MB of it.
constexpr size_t kLayoutBudget = 8 * 1024 * 1024;
constexpr size_t kTextureBudget = 16 * 1024 * 1024;

// An estimate: it counts structures and text lengths, not spare capacity or allocator overhead.
size_t BytesOf(const LayoutKey& key, const TextLayout& layout) {
    size_t bytes = sizeof(LayoutKey) + key.text.size() + sizeof(TextLayout) + layout.lines.size() * sizeof(TextLine);
    for (const TextPiece& p : layout.pieces) bytes += sizeof(TextPiece) + p.text.size();
    return bytes;
}

template <class Map>
void TrimToBudget(Map& map, size_t& total, size_t budget, std::uint64_t frame) {
    if (total <= budget) return;
    std::vector<std::pair<std::uint64_t, typename Map::iterator>> idle;
    // Saved iterators stay good while others are erased, as erasing from an unordered_map
    // invalidates just the erased one.
    for (auto it = map.begin(); it != map.end(); ++it)
        if (it->second.lastUsed + 1 < frame) idle.emplace_back(it->second.lastUsed, it);
    std::sort(idle.begin(), idle.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [lastUsed, it] : idle) {
        // With a budget of 8 MiB, trimming starts above 8 and stops at 6 or below. The total may
        // stay higher if the rest was used in this frame or the last.
        if (total <= budget / 4 * 3) break;
        total -= it->second.bytes;
        map.erase(it);
    }
}

}  // namespace

std::vector<RichSpan> ParseRichText(std::string_view text, int size, bool bold, bool italic, bool rich) {
    std::vector<RichSpan> spans;
    RichState state;
    std::string buffer;
    // Takes the buffered text together with the style in force now, so it must run before a tag
    // changes the state.
    auto current = [&](bool lineBreak) {
        RichSpan s;
        s.text = std::move(buffer);
        buffer.clear();
        s.size = state.sizes.empty() ? size : state.sizes.back();
        s.bold = bold || state.boldDepth > 0;
        s.italic = italic || state.italicDepth > 0;
        s.hasColor = !state.colors.empty();
        if (s.hasColor) s.color = state.colors.back();
        s.lineBreak = lineBreak;
        return s;
    };
    auto flush = [&](bool lineBreak) {
        // An empty span is dropped unless it carries a line break, which would otherwise be lost.
        if (buffer.empty() && !lineBreak) return;
        spans.push_back(current(lineBreak));
    };
    // The next '>' at or after a position: found once and reused, so a text
    // of many '<' stays linear.
    size_t nextClose = 0;
    bool anyClose = true;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\n') {
            flush(true);
            continue;
        }
        // Dropped so that "\r\n" makes one break.
        if (c == '\r') continue;
        if (rich && c == '<' && anyClose) {
            // In "a < b <b>c" the first '<' finds the '>' at 8; the tag " b <b" is unknown and
            // stays text. The '<' at 6 reuses that 8 and gets the tag "b".
            if (nextClose <= i) nextClose = text.find('>', i + 1);
            if (nextClose == std::string_view::npos) {
                // No '>' follows, so later '<' characters need no search.
                anyClose = false;
            } else {
                // A tag we do not know stays text.
                const std::string_view tag = text.substr(i + 1, nextClose - i - 1);
                // Tested without applying first: the text before the tag must be flushed in the
                // old style, and an unknown tag must not split the span.
                if (ApplyTag(tag, state, false)) {
                    flush(false);
                    ApplyTag(tag, state);
                    // Lands on the '>', which the loop's ++i then steps over.
                    i = nextClose;
                    continue;
                }
            }
        }
        // Wrapping knows only ' ' as a space, so tabs are turned into one.
        buffer += c == '\t' ? ' ' : c;
    }
    flush(false);
    return spans;
}

std::string StripRichText(std::string_view text) {
    std::string out;
    // The size passed has no effect on the result, which uses text and line breaks alone. Tabs and
    // '\r' are changed as in drawing.
    for (const RichSpan& s : ParseRichText(text, 13, false, false, true)) {
        out += s.text;
        if (s.lineBreak) out += '\n';
    }
    return out;
}

Vec2 TextLayout::PiecePosition(const TextPiece& piece, const Rect& rect, TextAnchor anchor) const {
    // Relies on the enum running row by row: 5 gives column 2 and row 1, middle right.
    const int a = static_cast<int>(anchor);
    const int column = a % 3;  // 0 left, 1 centre, 2 right
    const int row = a / 3;     // 0 upper, 1 middle, 2 lower
    const float lineWidth = piece.line >= 0 && piece.line < static_cast<int>(lines.size()) ? lines[piece.line].width : 0.0f;
    // Lines are aligned by their own width: a 140 wide line centred in 200 starts at 30. A line
    // wider than the rect gets a negative offset and sticks out.
    const float dx = column == 0 ? 0.0f : column == 1 ? (rect.width - lineWidth) * 0.5f : rect.width - lineWidth;
    const float dy = row == 0 ? 0.0f : row == 1 ? (rect.height - height) * 0.5f : rect.height - height;
    return {rect.x + dx + piece.x, rect.y + dy + piece.y};
}

bool Text::Init(const std::string& folder, std::string* error) {
    FontSet& set = Fonts();
    if (set.ready && set.folder == folder) return true;
    // Cached layouts were measured with the old fonts, so they must go before another folder is
    // used.
    Shutdown();
    // Checks the four faces up front, so a missing bold file shows here and not at the first bold
    // word.
    for (const char* file : kFaceFiles) {
        const std::string path = folder + "/" + file;
        std::error_code ec;
        if (!std::filesystem::is_regular_file(path, ec)) {
            if (error) *error = "Font file missing: " + path + " (install the DejaVu Sans fonts)";
            return false;
        }
    }
    // Shutdown leaves the library running, so a later Init must not start it again.
    if (!TTF_WasInit() && TTF_Init() != 0) {
        if (error) *error = std::string("Could not start the font library: ") + TTF_GetError();
        return false;
    }
    set.folder = folder;
    set.ready = true;
    return true;
}

std::string Text::DefaultFolder() { return "/usr/share/fonts/truetype/dejavu"; }

bool Text::IsReady() { return Fonts().ready; }

void Text::Shutdown() {
    FontSet& set = Fonts();
    for (auto& [key, open] : set.fonts)
        if (open.font) TTF_CloseFont(open.font);
    set.fonts.clear();
    // The next GetFont then starts again with DefaultFolder, even if another folder was in use
    // before.
    set.ready = false;
    Cache().map.clear();
    Cache().textures.clear();
    Cache().layoutBytes = 0;
    Cache().textureBytes = 0;
}

std::shared_ptr<const TextLayout> Text::Layout(std::string_view text, const TextFormat& format, float wrapWidth) {
    LayoutCache& cache = Cache();
    const bool wrap = format.wordWrap && wrapWidth >= 0.0f;
    const LayoutKeyView view{.text = text, .size = ClampSize(format.fontSize), .style = static_cast<int>(format.fontStyle),
                             .wrap = wrap, .rich = format.richText, .wrapWidth = wrap ? wrapWidth : -1.0f};
    auto it = cache.map.find(view);
    if (it != cache.map.end()) {
        it->second.lastUsed = cache.frame;
        return it->second.layout;
    }
    // The cache is filled only after this returns, with no iterator kept, since measuring may
    // reset the caches through GetFont.
    auto layout = std::make_shared<const TextLayout>(ComputeLayout(text, format, wrapWidth));
    ++cache.computed;
    LayoutKey key{.text = std::string(text), .size = view.size, .style = view.style, .wrap = view.wrap, .rich = view.rich,
                  .wrapWidth = view.wrapWidth};
    // Must come before the key is moved into the map, because its text length is counted.
    const size_t bytes = BytesOf(key, *layout);
    cache.layoutBytes += bytes;
    cache.map.emplace(std::move(key), CachedLayout{.layout = layout, .lastUsed = cache.frame, .bytes = bytes});
    return layout;
}

Vec2 Text::Measure(std::string_view text, const TextFormat& format) {
    // Goes through the cache, so measuring a text and then laying it out unwrapped computes it
    // once.
    auto layout = Layout(text, format, -1.0f);
    return {layout->width, layout->height};
}

float Text::MeasureHeight(std::string_view text, const TextFormat& format, float width) {
    return Layout(text, format, width)->height;
}

float Text::LineHeight(int size, bool bold, bool italic) {
    TTF_Font* f = GetFont(size, bold, italic);
    return f ? static_cast<float>(TTF_FontLineSkip(f)) : 0.0f;
}

float Text::PieceWidth(std::string_view text, int size, bool bold, bool italic) {
    return SizeOf(GetFont(size, bold, italic), text);
}

TextBitmap Text::Rasterise(const TextPiece& piece) {
    TextBitmap bmp;
    TTF_Font* font = GetFont(piece.size, piece.bold, piece.italic);
    if (!font || piece.text.empty()) return bmp;
    // Drawn in white whatever the piece's colour, so one texture can serve every tint.
    SDL_Surface* raw = TTF_RenderUTF8_Blended(font, piece.text.c_str(), SDL_Color{255, 255, 255, 255});
    if (!raw) return bmp;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ABGR8888, 0);  // bytes R, G, B, A
    SDL_FreeSurface(raw);
    if (!s) return bmp;
    bmp.width = s->w;
    bmp.height = s->h;
    bmp.rgba.resize(static_cast<size_t>(s->w) * s->h * 4);
    SDL_LockSurface(s);
    for (int row = 0; row < s->h; ++row)
        std::memcpy(bmp.rgba.data() + static_cast<size_t>(row) * s->w * 4, static_cast<const std::uint8_t*>(s->pixels) + row * s->pitch,
                    static_cast<size_t>(s->w) * 4);
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
    NoteRasterised();
    return bmp;
}

std::shared_ptr<const Texture> Text::PieceTexture(const TextPiece& piece) {
    LayoutCache& cache = Cache();
    // The key leaves out the colour, so equal text in two colours shares a texture.
    const LayoutKeyView view{.text = piece.text, .size = piece.size, .style = FaceIndex(piece.bold, piece.italic),
                             .wrap = false, .rich = false, .wrapWidth = -1.0f};
    auto it = cache.textures.find(view);
    if (it != cache.textures.end()) {
        it->second.lastUsed = cache.frame;
        return it->second.texture;
    }
    TextBitmap bmp = Rasterise(piece);
    std::shared_ptr<const Texture> texture =
        bmp.width > 0 && bmp.height > 0 ? Texture::Create(bmp.width, bmp.height, std::move(bmp.rgba), RowOrder::TopDown) : nullptr;
    // Four bytes a pixel: a 100 by 20 texture counts 8000 bytes plus the fixed parts and its text.
    const size_t bytes = sizeof(LayoutKey) + piece.text.size() + sizeof(Texture) +
                         (texture ? static_cast<size_t>(texture->Width()) * static_cast<size_t>(texture->Height()) * 4 : 0);
    cache.textureBytes += bytes;
    cache.textures.emplace(LayoutKey{.text = piece.text, .size = view.size, .style = view.style, .wrap = false, .rich = false,
                                     .wrapWidth = -1.0f},
                           CachedTexture{.texture = texture, .lastUsed = cache.frame, .bytes = bytes});
    return texture;
}

void Text::BeginFrame() {
    LayoutCache& cache = Cache();
    // Counters move before trimming, so what the frame just ended used has an age of one and is
    // kept.
    ++cache.frame;
    TrimToBudget(cache.map, cache.layoutBytes, kLayoutBudget, cache.frame);
    TrimToBudget(cache.textures, cache.textureBytes, kTextureBudget, cache.frame);
    ++Fonts().frame;
    TrimFonts();
}

size_t Text::CachedLayouts() { return Cache().map.size(); }
size_t Text::CachedBytes() { return Cache().layoutBytes + Cache().textureBytes; }
size_t Text::OpenFonts() { return Fonts().fonts.size(); }
size_t Text::CachedTextures() { return Cache().textures.size(); }
// This and the raster count run on through Shutdown, so compare differences, not absolute values.
std::uint64_t Text::LayoutsComputed() { return Cache().computed; }
std::uint64_t Text::Rasterised() { return Cache().rasterised; }
void Text::NoteRasterised() { ++Cache().rasterised; }

}  // namespace qv
