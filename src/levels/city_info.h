#pragma once
// CityInfo: the level select's city card: the chapter's city, its continent and the city's
// picture, the sprite "Sprites/city/city_" + the prefab name of the chapter's court.
#include "engine/core/component.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"

#include <string>

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace swish {

class ChapterConfig;

class CityInfo : public engine::Component {
public:
    static constexpr const char* SPRITE_PREFIX = "Sprites/city/city_";

    engine::Ref<engine::Text> cityText;
    engine::Ref<engine::Text> continentText;
    engine::Ref<engine::Image> image;

    // The picture of a chapter's city: SPRITE_PREFIX + the prefab of its court; empty when the
    // chapter names no court.
    static std::string PicturePath(const ChapterConfig& chapter);
    void SetInfo(const ChapterConfig& chapter);

    static void Reflect(engine::ClassBuilder<CityInfo>& c);
};

}  // namespace swish
