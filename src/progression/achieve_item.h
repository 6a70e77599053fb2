#pragma once
// AchieveItem: one row of the achievements panel: the tier to claim next of one achievement,
// with its texts, reward, progress bar and either a claim button (progress at the goal) or a
// go-to button; once every tier is claimed, the claimed mark with the last tier's texts.
//
// A claim pays the tier the row shows, and only while the store still has that tier as the
// next one: the claim and its gems are one transaction. Refused, nothing is paid, sounded or
// flown; the row refreshes and "claim_achieve" is posted all the same.
#include "src/config/config_rows.h"

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"

#include <cstdint>
#include <optional>
#include <string>

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace swish {

class AchieveItem : public engine::Component {
public:
    engine::Ref<engine::Text> textNumReward, textTitle, textDesc, textProgress;
    engine::Ref<engine::Image> icon;
    engine::Ref<engine::GameObject> buttonClaim, buttonGoto, nodeClaimed;
    engine::Ref<engine::Image> progressBar;  // a filled image: progress / goal

    // Keeps the achievement, shows "Sprites/ui/" + its icon and refreshes.
    void InitWithConfig(const AchieveConfig& cfg);
    void refreshStatus();
    // The claim button.
    void Claim();
    // The go-to button: opens the mode that advances the achievement, then "achieve_goto".
    void Goto();

    const AchieveConfig* config() const { return cfg_ ? &*cfg_ : nullptr; }
    // The tier the row shows as the next to claim (the store's claim index when it refreshed).
    int32_t shownTier() const { return shownTier_; }
    // "%g" of a tier's description replaced by the goal.
    static std::string FormatDesc(const std::string& desc, int32_t goal);

    static void Reflect(engine::ClassBuilder<AchieveItem>& c);

private:
    // Claims tier shownTier_ and books its reward; the gems paid, 0 when refused.
    int32_t PayClaim();
    void ShowTier(const AchieveSubConfig& tier, int32_t progress);
    void ShowAllClaimed(int32_t claimIdx);

    std::optional<AchieveConfig> cfg_;
    int32_t shownTier_ = 0;
};

}  // namespace swish
