#pragma once
// Bitmap: 8-bit RGBA pixels held top row first (the order PNG files and screenshots use), with
// PNG reading through stb_image and writing through stb_image_write.
#include "engine/core/math/color.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace engine::render {

struct Bitmap {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4 bytes, top row first

    bool empty() const { return width <= 0 || height <= 0; }
    // Pixel (x, y) counted from the top-left corner; black when outside.
    Color32 At(int x, int y) const;
    // Pixel at a screen point: origin bottom left, as Input and Camera report positions.
    Color32 AtScreen(int x, int y) const { return At(x, height - 1 - y); }
};

// Reads a PNG (or any format stb_image knows) as RGBA; nullopt and a warning when unreadable.
std::optional<Bitmap> LoadImageFile(const std::filesystem::path& file);
std::optional<Bitmap> DecodeImage(const std::string& bytes, const std::string& nameForLog);
// Writes a PNG; false and an error log when the file cannot be written.
bool WritePng(const std::filesystem::path& file, const Bitmap& image);

}  // namespace engine::render
