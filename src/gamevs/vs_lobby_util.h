#pragma once
// What the lobby, match-making and records panels share: stakes written with grouped digits,
// sprites by resource path, children removed within the frame, and the lookups of the versus
// mode's paired single mode.
#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "engine/scene/resources.h"
#include "engine/scene/scene_loader.h"

#include <cstdint>
#include <string>

namespace engine {
class Image;
class Transform;
}  // namespace engine

namespace swish {

// The panel component T of a new copy of the template at `path` (at the scene's root: the
// panels carry canvases of their own); null, logged, when there is none.
template <class T>
T* CreatePanel(const char* path, const char* className) {
    auto prefab = engine::Resources::Load<engine::Template>(path);
    engine::GameObject* go = prefab ? engine::Instantiate(prefab) : nullptr;
    T* panel = go ? go->GetComponent<T>() : nullptr;
    if (!panel) engine::Log::Error("{0}.Create no panel in {1}", className, path);
    return panel;
}
// The text in upper case (ASCII).
std::string UpperCase(std::string text);

// Digits grouped by thousands with ",", no decimals: 0 "0", 1000 "1,000", -12345 "-12,345".
std::string FormatGrouped(int64_t value);
// The sprite at that resource path (no sprite when there is none); nothing without an image.
void SetSpritePath(engine::Image* image, const std::string& path);
// Destroys every child at once, so rows made in the same frame are the only ones left.
void DestroyChildrenNow(engine::Transform* parent);
// The single mode that belongs to a versus mode: 9904 for 9704, 9907 for 9702, else 9901.
int32_t PairedSingleMode(int32_t vsMode);

}  // namespace swish
