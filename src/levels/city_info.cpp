/*
 * Fills the city card from one chapter row: the two labels are copied straight from the row, while
 * the picture is found through the court table, because its sprite path is built from the court's
 * prefab name.
 */
#include "src/levels/city_info.h"

#include "src/common/common_util.h"
#include "src/config/level_config.h"
#include "src/config/orvo_game_config.h"

#include "engine/log/log.h"
#include "engine/ui/graphic.h"

namespace swish {

std::string CityInfo::PicturePath(const ChapterConfig& chapter) {
    const OrvoGameConfig* cfg = OrvoGameConfig::instance.get();
    const EnvConfig* env = cfg ? cfg->GetEnvCfg(chapter.envId) : nullptr;
    return env ? SPRITE_PREFIX + env->prefab : std::string();
}

void CityInfo::SetInfo(const ChapterConfig& chapter) {
    if (cityText) cityText->text = chapter.name;
    if (continentText) continentText->text = chapter.continent;
    const std::string picture = PicturePath(chapter);
    // The path is also empty while no config instance exists. The sprite is cleared then, so that
    // the previous chapter's picture does not stay under the new name.
    if (picture.empty()) {
        engine::Log::Error("CityInfo.SetInfo chapter {0}: no court {1}", chapter.chapter, chapter.envId);
        if (image) image->sprite = nullptr;
        return;
    }
    CommonUtil::ChangeImageSprite(image.get(), picture);
}

void CityInfo::Reflect(engine::ClassBuilder<CityInfo>& c) {
    c.base<engine::Component>()
        .field("cityText", &CityInfo::cityText)
        .field("continentText", &CityInfo::continentText)
        .field("image", &CityInfo::image);
}

}  // namespace swish
