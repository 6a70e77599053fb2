#pragma once
// AllStarRankItem: one row of an all-star group: rank with the medal of ranks 1-3, name (or
// the name made from the uid), avatar, score, and the highlight of the player's own row. An
// empty row keeps a place on the board ("waiting" text, no score).
#include "src/progression/all_star_records.h"

#include "engine/core/component.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace swish {

class AllStarRankItem : public engine::Component {
public:
    engine::Ref<engine::Text> rankText, nameText, nameWaitText, scoreText;
    engine::Ref<engine::Image> avatarIcon, crownIcon;
    engine::Ref<engine::Image> bg;  // the own row's highlight

    void InitWithData(const AllStarRankDataItem& item);
    void InitEmpty(int32_t rank);
    void SetRank(int32_t rank);

    static void Reflect(engine::ClassBuilder<AllStarRankItem>& c);
};

}  // namespace swish
