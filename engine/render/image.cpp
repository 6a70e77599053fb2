/*
 * Converts between encoded image bytes and RGBA pixels. LoadImageFile reads the whole file and
 * hands it to DecodeImage, so files and in-memory images share one decoder and its failure path;
 * WritePng goes the other way.
 */
#include "engine/render/image.h"

#include "engine/log/log.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <cstring>
#include <fstream>
#include <sstream>

namespace engine::render {

Color32 Bitmap::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return Color32(0, 0, 0, 255);
    // Four bytes per pixel, rows end to end: (1, 2) in an image 4 wide starts at (2 * 4 + 1) * 4 =
    // 36.
    const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
    return Color32(p[0], p[1], p[2], p[3]);
}

std::optional<Bitmap> DecodeImage(const std::string& bytes, const std::string& nameForLog) {
    int w = 0, h = 0, channels = 0;
    // The final 4 forces RGBA output whatever the file holds; channels just receives the file's
    // own count.
    stbi_uc* data = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                                          static_cast<int>(bytes.size()), &w, &h, &channels, 4);
    if (!data) {
        Log::Warn("Bitmap.Decode: '{0}' is not a readable image ({1})", nameForLog, stbi_failure_reason());
        return std::nullopt;
    }
    Bitmap img;
    img.width = w;
    img.height = h;
    // Copied out, because stb_image's buffer is released on the next line.
    img.rgba.assign(data, data + static_cast<size_t>(w) * h * 4);
    stbi_image_free(data);
    return img;
}

std::optional<Bitmap> LoadImageFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Log::Warn("Bitmap.Load: cannot open '{0}'", file.string());
        return std::nullopt;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return DecodeImage(ss.str(), file.string());
}

bool WritePng(const std::filesystem::path& file, const Bitmap& image) {
    if (image.empty()) {
        Log::Error("Bitmap.WritePng: nothing to write to '{0}' (empty image)", file.string());
        return false;
    }
    if (file.has_parent_path()) {
        std::error_code ec;
        // An error here is left to the write below, which fails if the folder is absent.
        std::filesystem::create_directories(file.parent_path(), ec);
    }
    if (!stbi_write_png(file.string().c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4)) {
        Log::Error("Bitmap.WritePng: cannot write '{0}'", file.string());
        return false;
    }
    return true;
}

}  // namespace engine::render
