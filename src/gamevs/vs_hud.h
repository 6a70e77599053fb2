#pragma once
// The match HUD: the identity block of a player board (VsPlayerInfo), the arcade board
// (VsPlayerInfoArcade), the two-player score bar (VsScoresPk) and the row of per-participant
// score blocks (VsScoresBlock of VsScoreBlock). No match logic: the modes and participants feed
// them. The local player is uid 0; a board is filled from an opponent record or the profile.
#include "src/gamevs/vs_player_data.h"

#include "engine/core/component.h"
#include "engine/core/math/math.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"
#include "engine/scene/resources.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace swish {

class GenericDictionary;
class Shooter;
class Transformer;
struct BallResultData;

class VsPlayerInfo : public engine::Component {
public:
    engine::Ref<engine::Text> nickname, levelText;
    engine::Ref<engine::Image> avatar;
    void InitWith(const VsPlayerData& data);
    void InitMe();  // level and avatar of the profile; the name stays as the template has it
    static void Reflect(engine::ClassBuilder<VsPlayerInfo>& c);
};

class VsPlayerInfoArcade : public engine::Component {
public:
    engine::Ref<engine::GameObject> playerInfo;  // carries the VsPlayerInfo
    engine::Ref<engine::Text> ballsCountTxt;
    engine::Ref<engine::GameObject> plusScoreTxt, plusBallTxt, plusDotsTxt;  // floating texts
    engine::Ref<engine::GameObject> ballIcon;     // carries a Transformer
    engine::Ref<engine::Text> comboTxt, comboBonus;
    engine::Ref<engine::GameObject> comboNode;
    engine::Ref<engine::GameObject> emojiDialog;  // carries the board's EmojiDialog
    engine::Ref<engine::GameObject> itemToUseNode;
    engine::Ref<engine::Image> itemToUseIcon;

    VsPlayerInfo* info() const;
    void InitWith(const VsPlayerData& data);
    void InitMe();
    // The floating texts rise over this thrower's ring.
    void InitWithShooter(Shooter* shooter);
    void NotifySendEmoji(const GenericDictionary&) {}

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    static void Reflect(engine::ClassBuilder<VsPlayerInfoArcade>& c);
};

class VsScoresPk : public engine::Component {
public:
    static constexpr float BAR_MIN = 0.12f, BAR_MAX = 0.88f;
    static constexpr float BAR_SECONDS = 2.0f;

    engine::Ref<engine::Text> scoreMe, scoreOp;
    engine::Ref<engine::Image> bar;     // fill: the local player's share
    std::vector<engine::Ref<engine::Text>> pkChars;
    engine::Color winColor = engine::Color::white();
    engine::Color loseColor = engine::Color::white();
    std::map<int64_t, int32_t> scores;  // last shown score by uid

    // v = clamp(val, 0.12, 0.88); colours by v < 0.5; the fill tweens to v in 2 s.
    void UpdateBar(float val);
    void UpdateScore(int64_t uid, int32_t score);

    void Awake() override;
    static void Reflect(engine::ClassBuilder<VsScoresPk>& c);
};

class VsScoreBlock : public engine::Component {
public:
    engine::Ref<engine::Text> scoreText;
    static void Reflect(engine::ClassBuilder<VsScoreBlock>& c);
};

class VsScoresBlock : public engine::Component {
public:
    static constexpr float BLOCK_SPACING = 200, FIRST_X = -100;

    engine::Ref<engine::GameObject> itemsRoot;
    std::shared_ptr<engine::Template> blockPrefab;
    std::vector<engine::Ref<VsScoreBlock>> scoreItems;

    // Empties the row and makes num blocks at x = -100 + 200 i.
    void InitNum(int32_t num);
    VsScoreBlock* getScoreBlock(int32_t i) const;
    static void Reflect(engine::ClassBuilder<VsScoresBlock>& c);
};

// The text of an object with a Text component (or none).
engine::Text* TextOf(engine::GameObject* obj);
// The floating "+" text of a goal: "+" and the combo value, for a special ball "\n+" and its
// height, for a floored one "+" and twice its distance (shown only; no points); then shown.
void ShowPlusScore(engine::GameObject* plusScoreTxt, int32_t comboScore, const BallResultData& r);
// Scales an object's Transformer to (1.3, 1.3, 1) over 0.4 s, count times (no Transformer: nothing).
void PulseObject(engine::GameObject* obj, int32_t count);

}  // namespace swish
