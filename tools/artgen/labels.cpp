// The words of the shot effect (goal, miss, combo) as PNG: bold letters with a dark outline and a
// soft shadow on a clear ground, drawn with stb_truetype from the system's DejaVu Sans Bold.
#define STB_TRUETYPE_IMPLEMENTATION
#include "artgen.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

namespace artgen {

namespace {

constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

std::vector<unsigned char> ReadFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Coverage (0..1) of the text, laid out on one line, centred in a w x h grid; the glyphs are
// scaled down until the line fits with a margin for the outline.
std::vector<float> Coverage(const stbtt_fontinfo& font, const std::string& text, int w, int h, int margin) {
    float px = static_cast<float>(h - 2 * margin);
    float scale = 0;
    int width = 0;
    for (;; px *= 0.95f) {
        scale = stbtt_ScaleForPixelHeight(&font, px);
        width = 0;
        for (char c : text) {
            int adv, lsb;
            stbtt_GetCodepointHMetrics(&font, c, &adv, &lsb);
            width += static_cast<int>(std::lround(adv * scale));
        }
        if (width <= w - 2 * margin || px < 8) break;
    }
    int ascent, descent, gap;
    stbtt_GetFontVMetrics(&font, &ascent, &descent, &gap);
    const float textH = (ascent - descent) * scale;
    const int baseline = static_cast<int>(std::lround((h - textH) / 2 + ascent * scale));
    std::vector<float> cov(static_cast<std::size_t>(w) * h, 0.f);
    int x = (w - width) / 2;
    for (char c : text) {
        int adv, lsb, x0, y0, x1, y1;
        stbtt_GetCodepointHMetrics(&font, c, &adv, &lsb);
        stbtt_GetCodepointBitmapBox(&font, c, scale, scale, &x0, &y0, &x1, &y1);
        const int gw = x1 - x0, gh = y1 - y0;
        if (gw > 0 && gh > 0) {
            std::vector<unsigned char> glyph(static_cast<std::size_t>(gw) * gh);
            stbtt_MakeCodepointBitmap(&font, glyph.data(), gw, gh, gw, scale, scale, c);
            for (int gy = 0; gy < gh; ++gy)
                for (int gx = 0; gx < gw; ++gx) {
                    const int px2 = x + x0 + gx, py2 = baseline + y0 + gy;
                    if (px2 < 0 || py2 < 0 || px2 >= w || py2 >= h) continue;
                    float& dst = cov[static_cast<std::size_t>(py2) * w + px2];
                    dst = std::max(dst, glyph[static_cast<std::size_t>(gy) * gw + gx] / 255.f);
                }
        }
        x += static_cast<int>(std::lround(adv * scale));
    }
    return cov;
}

// The largest coverage within radius r of each pixel: the outline's shape.
std::vector<float> Dilate(const std::vector<float>& cov, int w, int h, int r) {
    std::vector<float> out(cov.size(), 0.f);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float m = 0;
            for (int dy = -r; dy <= r; ++dy)
                for (int dx = -r; dx <= r; ++dx) {
                    if (dx * dx + dy * dy > r * r) continue;
                    const int sx = x + dx, sy = y + dy;
                    if (sx < 0 || sy < 0 || sx >= w || sy >= h) continue;
                    m = std::max(m, cov[static_cast<std::size_t>(sy) * w + sx]);
                }
            out[static_cast<std::size_t>(y) * w + x] = m;
        }
    return out;
}

}  // namespace

bool LabelTexture(const LabelStyle& style, const std::string& text, int w, int h, const std::filesystem::path& file) {
    static const std::vector<unsigned char> data = ReadFile(kFont);
    stbtt_fontinfo font;
    if (data.empty() || !stbtt_InitFont(&font, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0))) return false;
    const int outline = std::max(2, h / 16);
    const std::vector<float> fill = Coverage(font, text, w, h, outline * 2);
    const std::vector<float> edge = Dilate(fill, w, h, outline);
    Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * w + x;
            // A shadow: the outline moved down and right.
            const int sx = x - outline / 2, sy = y - outline;
            const double shadow =
                sx >= 0 && sy >= 0 ? edge[static_cast<std::size_t>(sy) * w + sx] * 0.45 : 0.0;
            // The fill's colour runs from top to bottom between the two given colours.
            const double t = static_cast<double>(y) / (h - 1);
            double r = style.top[0] + (style.bottom[0] - style.top[0]) * t;
            double g = style.top[1] + (style.bottom[1] - style.top[1]) * t;
            double b = style.top[2] + (style.bottom[2] - style.top[2]) * t;
            const double f = fill[i], e = edge[i];
            // Fill over the outline over the shadow.
            double cr = style.outline[0] * (1 - f) + r * f, cg = style.outline[1] * (1 - f) + g * f,
                   cb = style.outline[2] * (1 - f) + b * f;
            double a = std::max(e, shadow);
            if (e < shadow) cr = cg = cb = 0;
            img.Set(x, y, cr, cg, cb, a);
        }
    return img.WritePng(file);
}

}  // namespace artgen
