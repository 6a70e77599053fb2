/*
 * Stateless helpers that format text, load sprites, clear child objects and map one mode number to
 * another.
 */
#include "src/gamevs/vs_lobby_util.h"

#include "src/config/enums.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/scene/resources.h"
#include "engine/ui/graphic.h"
#include "engine/view/sprite.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace swish {

std::string FormatGrouped(int64_t value) {
    const bool negative = value < 0;
    // Through unsigned, so the most negative value keeps its digits.
    uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    std::string digits = std::to_string(magnitude);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma precedes a digit when the digits left, itself included, are a multiple of three.
        // In "12345" that is i = 2, giving "12,345"; the i > 0 test keeps "123" from starting with
        // one.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return negative ? "-" + out : out;
}

std::string UpperCase(std::string text) {
    // Taking unsigned char matters: std::toupper is undefined for the negative values a plain char
    // can hold.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

void SetSpritePath(engine::Image* image, const std::string& path) {
    if (image) image->sprite = engine::Resources::Load<engine::Sprite>(path);
}

void DestroyChildrenNow(engine::Transform* parent) {
    if (!parent) return;
    // Collected first, because destroying during the index walk would shift the remaining children
    // and skip some.
    std::vector<engine::GameObject*> children;
    for (int i = 0; i < parent->childCount(); ++i) children.push_back(parent->GetChild(i)->gameObject());
    for (auto* child : children) engine::DestroyImmediate(child);
}

int32_t PairedSingleMode(int32_t vsMode) {
    if (vsMode == static_cast<int32_t>(VsMode::PERIMETER)) return static_cast<int32_t>(SingleMode::PERIMETER);
    if (vsMode == static_cast<int32_t>(VsMode::PTR3)) return static_cast<int32_t>(SingleMode::PTR3);
    // Also the answer for unknown mode numbers.
    return static_cast<int32_t>(SingleMode::ARCADE);
}

}  // namespace swish
