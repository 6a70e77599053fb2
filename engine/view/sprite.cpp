/*
 * Builds sprite descriptions from image files, JSON stubs or plain values, without decoding any
 * pixels. The two file readers follow one pattern: open the file, check each part as it is read,
 * and throw a LoadError made by Bad, which names the file, at the first mismatch, so a caller gets
 * either a filled sprite or an exception. ReadNumbers does the array checks for stubs, and
 * optional stub fields that are absent keep the defaults of the class.
 */
#include "engine/view/sprite.h"

#include "engine/scene/resources.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cstring>
#include <fstream>

namespace engine {
namespace {
LoadError Bad(const std::filesystem::path& file, const std::string& what) {
    return LoadError(fmt::format("sprite '{}': {}", file.string(), what));
}

// Demands exactly n numbers. A bad element can leave `out` partly overwritten, so callers use it
// only after a true result.
bool ReadNumbers(const nlohmann::json& j, float* out, std::size_t n) {
    if (!j.is_array() || j.size() != n) return false;
    for (std::size_t i = 0; i < n; ++i) {
        if (!j[i].is_number()) return false;
        out[i] = j[i].get<float>();
    }
    return true;
}
}  // namespace

std::shared_ptr<Sprite> Sprite::FromPng(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw Bad(file, "cannot be read");
    // Signature (8), IHDR length (4), "IHDR" (4), width (4, big-endian), height (4).
    unsigned char head[24];
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (!in.read(reinterpret_cast<char*>(head), 24) || std::memcmp(head, kSignature, 8) != 0 ||
        std::memcmp(head + 12, "IHDR", 4) != 0)
        throw Bad(file, "not a PNG file");
    // PNG stores integers high byte first: bytes 0, 0, 2, 0 give 2 << 8 = 512 whatever the
    // machine's own byte order.
    auto be32 = [](const unsigned char* p) { return (uint32_t(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3]; };
    uint32_t w = be32(head + 16), h = be32(head + 20);
    if (w == 0 || h == 0) throw Bad(file, "zero width or height");
    auto s = std::make_shared<Sprite>();
    s->name = file.stem().string();
    s->texture = file;
    s->size = {static_cast<float>(w), static_cast<float>(h)};
    return s;
}

std::shared_ptr<Sprite> Sprite::FromStub(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw Bad(file, "cannot be read");
    // With exceptions turned off, malformed text comes back as a discarded value, which the next
    // line turns into a LoadError like the other failures.
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (j.is_discarded() || !j.is_object()) throw Bad(file, "not a JSON object");
    auto s = std::make_shared<Sprite>();
    s->name = file.stem().string();
    float v[4];
    // Unlike in a PNG, a zero size passes here. `v` is reused by the fields below, so each one
    // copies its numbers out before the next read.
    if (!j.contains("size") || !ReadNumbers(j["size"], v, 2) || v[0] < 0 || v[1] < 0)
        throw Bad(file, "\"size\" must be [width, height] in pixels");
    s->size = {v[0], v[1]};
    if (j.contains("pivot")) {
        if (!ReadNumbers(j["pivot"], v, 2)) throw Bad(file, "\"pivot\" must be [x, y]");
        s->pivot = {v[0], v[1]};
    }
    if (j.contains("border")) {
        if (!ReadNumbers(j["border"], v, 4)) throw Bad(file, "\"border\" must be [left, bottom, right, top]");
        s->border = {v[0], v[1], v[2], v[3]};
    }
    if (j.contains("pixelsPerUnit")) {
        if (!j["pixelsPerUnit"].is_number() || j["pixelsPerUnit"].get<float>() <= 0)
            throw Bad(file, "\"pixelsPerUnit\" must be a number > 0");
        s->pixelsPerUnit = j["pixelsPerUnit"].get<float>();
    }
    if (j.contains("texture")) {
        if (!j["texture"].is_string()) throw Bad(file, "\"texture\" must be a file name");
        std::filesystem::path tex = j["texture"].get<std::string>();
        // The texture sits beside the stub: no absolute paths, no climbing out of the folder.
        for (const auto& part : tex)
            if (part == "..") throw Bad(file, "\"texture\" must not leave the sprite's folder");
        if (tex.is_absolute()) throw Bad(file, "\"texture\" must be relative to the sprite's folder");
        // A stub ui/a.sprite naming b.png yields ui/b.png. The path is only joined; the image is
        // not opened here.
        s->texture = file.parent_path() / tex;
    }
    return s;
}

std::shared_ptr<Sprite> Sprite::Create(std::string name, Vector2 sizePixels) {
    auto s = std::make_shared<Sprite>();
    s->name = std::move(name);
    s->size = sizePixels;
    return s;
}

}  // namespace engine
