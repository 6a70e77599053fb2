#pragma once
// ChallengeItem: one row of the daily-challenges panel: title, reward, progress and either the
// go-to node (progress below the target), the claim button, or the claimed mark.
//
// A claim pays through ChallengeController::Claim (claim and gems in one transaction); the row
// refreshes and "claim_challenge" is posted whether or not it paid, the sound and the gem flight
// only when it did.
#include "src/data/data_challenge.h"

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

class ChallengeItem : public engine::Component {
public:
    engine::Ref<engine::Text> textNumReward, textTitle, textProgress;
    engine::Ref<engine::Image> icon;
    engine::Ref<engine::GameObject> buttonClaim, nodeGoto, nodeClaimed;

    // Keeps the id, shows the icon of the challenge's kind and refreshes.
    void InitWithId(int64_t id);
    void refreshStatus();
    void Claim();
    void Goto();

    int64_t itemId() const { return itemId_; }
    const std::optional<DataChallengeItem>& data() const { return data_; }
    // The title of a challenge by its type ("Score 500 in Arcade Mode"; VS: none).
    static std::string Title(const DataChallengeItem& c);
    // The icon's sprite path, "" for a type that keeps the template's icon.
    static std::string IconPath(const DataChallengeItem& c);

    static void Reflect(engine::ClassBuilder<ChallengeItem>& c);

private:
    int64_t itemId_ = 0;
    std::optional<DataChallengeItem> data_;
};

}  // namespace swish
