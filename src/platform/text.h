#pragma once
// Text: fonts (DejaVu Sans in four faces, any pixel size, cached), rich-text
// parsing, layout with word wrap and alignment, and measuring. Drawing uses
// the very layout that measuring returns, so a measured text fits its rect.
//
// Sections: look of a text (TextFormat) / rich text (ParseRichText) /
// layout (TextLayout, Text::Layout) / fonts and rasterising (Text::Init, Text::Rasterise).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/color.h"
#include "platform/rect.h"
#include "platform/texture.h"
#include "platform/vec.h"

namespace qv {

enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };

// Where a text sits in its rect: vertical band, then horizontal.
enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

// Clip: nothing drawn outside the rect; Overflow: the text may run out of it.
enum class TextClipping { Overflow, Clip };

// Everything about a text's look except the rect it is placed in.
struct TextFormat {
    int fontSize = 13;  // pixels
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wordWrap = false;
    bool richText = false;
    Color color = Color::White();
};

// ---- Rich text ---------------------------------------------------------

// One run of characters in one look. A run with lineBreak ends its line.
struct RichSpan {
    std::string text;
    int size = 13;
    bool bold = false;
    bool italic = false;
    bool hasColor = false;  // a <color> tag is in force; else the format's colour
    Color color;
    bool lineBreak = false;

    bool operator==(const RichSpan&) const = default;
};

// Splits text into runs. With rich on, <b>, <i>, <size=N> and
// <color=#rrggbb|#rrggbbaa|name> (with their closing tags, nesting freely)
// change the look; a tag that is malformed or closes nothing stays as text.
// "\n" ends a line in either case.
std::vector<RichSpan> ParseRichText(std::string_view text, int size, bool bold, bool italic, bool rich);

// Removes the recognised tags, keeping what would be shown.
std::string StripRichText(std::string_view text);

// ---- Layout ------------------------------------------------------------

// A piece of one line in one font, positioned relative to the layout's
// top-left corner before alignment; x is from the start of its line.
struct TextPiece {
    std::string text;
    int line = 0;
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    int size = 13;
    bool bold = false;
    bool italic = false;
    bool hasColor = false;
    Color color;
};

struct TextLine {
    float width = 0.0f;
    float height = 0.0f;
    float top = 0.0f;
};

struct TextLayout {
    std::vector<TextPiece> pieces;
    std::vector<TextLine> lines;
    float width = 0.0f;   // widest line
    float height = 0.0f;  // all lines

    // Top-left corner of a piece when the layout is aligned in rect.
    Vec2 PiecePosition(const TextPiece& piece, const Rect& rect, TextAnchor anchor) const;
};

// A rasterised piece: white glyphs in the alpha channel (RGBA, rows top-down).
struct TextBitmap {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

class Text {
public:
    // Opens the four DejaVu Sans faces in folder (default: the system font
    // folder). Returns false with a message naming the missing file.
    static bool Init(const std::string& folder, std::string* error);
    static bool Init(std::string* error) { return Init(DefaultFolder(), error); }
    static std::string DefaultFolder();
    static bool IsReady();
    // Closes every font and empties the caches.
    static void Shutdown();

    // The layout of text in format; wrapWidth is used only with word wrap
    // (a negative width means unlimited). Cached: the same arguments return
    // the same object until the cache is trimmed at the next BeginFrame.
    static std::shared_ptr<const TextLayout> Layout(std::string_view text, const TextFormat& format, float wrapWidth);
    static Vec2 Measure(std::string_view text, const TextFormat& format);
    // Height of text word-wrapped to width.
    static float MeasureHeight(std::string_view text, const TextFormat& format, float width);

    // Font metrics in pixels.
    static float LineHeight(int size, bool bold, bool italic);
    static float PieceWidth(std::string_view text, int size, bool bold, bool italic);

    // The piece drawn as a bitmap as wide and high as the piece.
    static TextBitmap Rasterise(const TextPiece& piece);
    // The piece as a texture, rasterised once and cached (white glyphs: tint when drawing).
    static std::shared_ptr<const Texture> PieceTexture(const TextPiece& piece);

    // Cache bookkeeping, once a frame: layouts, piece textures and open fonts
    // are each held to a budget of bytes, the least recently used going first.
    static void BeginFrame();
    static size_t CachedLayouts();
    static size_t CachedTextures();
    // Bytes held by cached layouts and piece textures; fonts open now.
    static size_t CachedBytes();
    static size_t OpenFonts();
    // Counts of layout computations and rasterisations since start (for tests and benchmarks).
    static std::uint64_t LayoutsComputed();
    static std::uint64_t Rasterised();
    static void NoteRasterised();
};

}  // namespace qv
