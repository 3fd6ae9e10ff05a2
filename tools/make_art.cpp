// Build-time tool: draws the game's pictures from a colour emoji font.
//
//   make_art TABLE FONT OUTDIR
//
// TABLE is assets/art.tsv: one picture per line, "name<TAB>layers<TAB>note".
// Layers are drawn in order onto a transparent 128 x 128 canvas; each is
//   [~]codepoints[@scale[,dx[,dy[,degrees]]]]  or  *painter[@...]
// with codepoints in hex joined by "+" (one glyph sequence), scale a fraction
// of the canvas, dx/dy offsets in canvas widths (y down) and a turn counter-
// clockwise. A leading "~" draws the glyph as a white silhouette, for the
// pictures the game tints. "*" names a picture painted in code
// (art_painters.cpp) where no glyph fits; at scale 1 it fills the canvas,
// while a glyph keeps a margin. A line whose layers are "-" names a picture
// left out on purpose.
//
// Without the font nothing is written: the game then draws its plain shapes.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "art_painters.h"

namespace {

using art::Rgba;

constexpr int Side = 128;
// Colour bitmap strikes exist only at this size.
constexpr int FontSize = 109;
// Room left around every picture, so its corners stay transparent.
constexpr float Margin = 0.92f;

// Side of the square a painter is sampled on before it is fitted like a glyph.
constexpr int PaintSide = 512;

struct Layer {
    std::string utf8;
    art::Painter paint = nullptr;
    float scale = 1.0f, dx = 0.0f, dy = 0.0f, degrees = 0.0f;
    bool white = false;
};

// A premultiplied picture to be fitted onto the canvas.
struct Source {
    std::vector<Rgba> px;
    int w = 0, h = 0;
};

void AppendUtf8(std::string& out, unsigned cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

bool ParseLayer(std::string text, Layer& layer) {
    if (!text.empty() && text[0] == '~') {
        layer.white = true;
        text.erase(0, 1);
    }
    const auto at = text.find('@');
    if (!text.empty() && text[0] == '*') {
        layer.paint = art::FindPainter(text.substr(1, at == std::string::npos ? std::string::npos : at - 1));
        if (!layer.paint) return false;
    } else {
        std::stringstream cps(text.substr(0, at));
        std::string cp;
        while (std::getline(cps, cp, '+')) {
            char* end = nullptr;
            const unsigned long v = std::strtoul(cp.c_str(), &end, 16);
            if (cp.empty() || *end != '\0' || v == 0 || v > 0x10FFFF) return false;
            AppendUtf8(layer.utf8, static_cast<unsigned>(v));
        }
    }
    if (at != std::string::npos) {
        std::stringstream nums(text.substr(at + 1));
        std::string n;
        float* fields[] = {&layer.scale, &layer.dx, &layer.dy, &layer.degrees};
        for (float* f : fields) {
            if (!std::getline(nums, n, ',')) break;
            *f = std::stof(n);
        }
    }
    return layer.paint || !layer.utf8.empty();
}

// Bilinear read of a premultiplied pixel; outside the glyph is transparent.
Rgba Sample(const std::vector<Rgba>& px, int w, int h, float x, float y) {
    x -= 0.5f;
    y -= 0.5f;
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const float fx = x - x0, fy = y - y0;
    Rgba out;
    for (int j = 0; j < 2; ++j) {
        for (int i = 0; i < 2; ++i) {
            const int xi = x0 + i, yj = y0 + j;
            if (xi < 0 || yj < 0 || xi >= w || yj >= h) continue;
            const float wgt = (i ? fx : 1 - fx) * (j ? fy : 1 - fy);
            const Rgba& p = px[static_cast<size_t>(yj * w + xi)];
            out.r += p.r * wgt;
            out.g += p.g * wgt;
            out.b += p.b * wgt;
            out.a += p.a * wgt;
        }
    }
    return out;
}

bool RenderGlyph(TTF_Font* font, const Layer& layer, Source& out) {
    SDL_Surface* raw = TTF_RenderUTF8_Blended(font, layer.utf8.c_str(), SDL_Color{255, 255, 255, 255});
    if (!raw) return false;
    SDL_Surface* glyph = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    if (!glyph) return false;
    out.w = glyph->w;
    out.h = glyph->h;
    out.px.assign(static_cast<size_t>(out.w * out.h), Rgba{});
    for (int y = 0; y < out.h; ++y) {
        const auto* row = static_cast<const Uint8*>(glyph->pixels) + y * glyph->pitch;
        for (int x = 0; x < out.w; ++x) {
            const float a = row[4 * x + 3] / 255.0f;
            out.px[static_cast<size_t>(y * out.w + x)] =
                layer.white ? Rgba{a, a, a, a}
                            : Rgba{row[4 * x] / 255.0f * a, row[4 * x + 1] / 255.0f * a, row[4 * x + 2] / 255.0f * a, a};
        }
    }
    SDL_FreeSurface(glyph);
    return true;
}

void RenderPainter(art::Painter paint, Source& out) {
    out.w = out.h = PaintSide;
    out.px.resize(static_cast<size_t>(PaintSide * PaintSide));
    for (int y = 0; y < PaintSide; ++y) {
        for (int x = 0; x < PaintSide; ++x) {
            const float u = (x + 0.5f) / PaintSide * 2.0f - 1.0f, v = (y + 0.5f) / PaintSide * 2.0f - 1.0f;
            out.px[static_cast<size_t>(y * PaintSide + x)] = paint(u, v);
        }
    }
}

bool DrawLayer(TTF_Font* font, const Layer& layer, std::vector<Rgba>& canvas) {
    Source source;
    if (layer.paint) {
        RenderPainter(layer.paint, source);
    } else if (!RenderGlyph(font, layer, source)) {
        return false;
    }
    const std::vector<Rgba>& src = source.px;
    const int w = source.w, h = source.h;

    // Fit the picture's box into the layer's square, then turn it about its centre.
    const float box = layer.scale * Side * (layer.paint ? 1.0f : Margin);
    const float k = box / static_cast<float>(std::max(w, h));
    const float cx = Side / 2.0f + layer.dx * Side, cy = Side / 2.0f + layer.dy * Side;
    const float rad = layer.degrees * 3.14159265f / 180.0f;
    const float c = std::cos(rad), s = std::sin(rad);
    constexpr int Sub = 4;  // supersampling per axis: the glyph shrinks by up to 8x
    for (int y = 0; y < Side; ++y) {
        for (int x = 0; x < Side; ++x) {
            Rgba acc;
            for (int sy = 0; sy < Sub; ++sy) {
                for (int sx = 0; sx < Sub; ++sx) {
                    const float px = x + (sx + 0.5f) / Sub - cx, py = y + (sy + 0.5f) / Sub - cy;
                    // Inverse of a counter-clockwise turn on a y-down canvas.
                    const float ux = c * px - s * py, uy = s * px + c * py;
                    const Rgba p = Sample(src, w, h, ux / k + w / 2.0f, uy / k + h / 2.0f);
                    acc.r += p.r;
                    acc.g += p.g;
                    acc.b += p.b;
                    acc.a += p.a;
                }
            }
            constexpr float n = Sub * Sub;
            Rgba& d = canvas[static_cast<size_t>(y * Side + x)];
            const float ia = 1.0f - acc.a / n;
            d = {acc.r / n + d.r * ia, acc.g / n + d.g * ia, acc.b / n + d.b * ia, acc.a / n + d.a * ia};
        }
    }
    return true;
}

bool WritePng(const std::vector<Rgba>& canvas, const std::string& path) {
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, Side, Side, 32, SDL_PIXELFORMAT_RGBA32);
    if (!out) return false;
    for (int y = 0; y < Side; ++y) {
        auto* row = static_cast<Uint8*>(out->pixels) + y * out->pitch;
        for (int x = 0; x < Side; ++x) {
            const Rgba& p = canvas[static_cast<size_t>(y * Side + x)];
            const float a = std::clamp(p.a, 0.0f, 1.0f);
            auto channel = [a](float v) {
                return static_cast<Uint8>(a > 0 ? std::lround(std::clamp(v / a, 0.0f, 1.0f) * 255.0f) : 0);
            };
            row[4 * x] = channel(p.r);
            row[4 * x + 1] = channel(p.g);
            row[4 * x + 2] = channel(p.b);
            row[4 * x + 3] = static_cast<Uint8>(std::lround(a * 255.0f));
        }
    }
    const bool ok = IMG_SavePNG(out, path.c_str()) == 0;
    SDL_FreeSurface(out);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: make_art TABLE FONT OUTDIR\n");
        return 2;
    }
    const std::string tablePath = argv[1], fontPath = argv[2];
    const std::filesystem::path outDir = argv[3];
    std::error_code ec;
    std::filesystem::create_directories(outDir, ec);
    // Pictures of rows since removed must not linger.
    for (const auto& entry : std::filesystem::directory_iterator(outDir, ec)) {
        if (entry.path().extension() == ".png") std::filesystem::remove(entry.path(), ec);
    }
    if (!std::filesystem::exists(fontPath)) {
        std::printf("make_art: no emoji font at %s; the game will draw plain shapes\n", fontPath.c_str());
        return 0;
    }
    std::ifstream table(tablePath);
    if (!table) {
        std::fprintf(stderr, "make_art: cannot read %s\n", tablePath.c_str());
        return 1;
    }
    if (SDL_Init(0) != 0 || TTF_Init() != 0) {
        std::fprintf(stderr, "make_art: %s\n", SDL_GetError());
        return 1;
    }
    TTF_Font* font = TTF_OpenFont(fontPath.c_str(), FontSize);
    if (!font) {
        std::printf("make_art: cannot open %s (%s); the game will draw plain shapes\n", fontPath.c_str(), TTF_GetError());
        return 0;
    }
    int written = 0, failed = 0, lineNo = 0;
    std::string line;
    while (std::getline(table, line)) {
        ++lineNo;
        if (line.empty() || line[0] == '#') continue;
        std::stringstream fields(line);
        std::string name, layers;
        std::getline(fields, name, '\t');
        std::getline(fields, layers, '\t');
        if (layers == "-") continue;
        std::vector<Rgba> canvas(Side * Side);
        std::stringstream parts(layers);
        std::string part;
        bool ok = !name.empty();
        while (ok && parts >> part) {
            Layer layer;
            ok = ParseLayer(part, layer) && DrawLayer(font, layer, canvas);
        }
        if (!ok || !WritePng(canvas, (outDir / (name + ".png")).string())) {
            std::fprintf(stderr, "make_art: line %d (%s) failed\n", lineNo, name.c_str());
            ++failed;
            continue;
        }
        ++written;
    }
    TTF_CloseFont(font);
    TTF_Quit();
    SDL_Quit();
    std::printf("make_art: %d pictures written to %s\n", written, outDir.string().c_str());
    return failed ? 1 : 0;
}
