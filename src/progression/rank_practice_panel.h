#pragma once
// The practice rank panel and its choosers. RankPracticePanel shows one practice board of the
// rank boards service: the rows of one levelCode and period, the own row highlighted and
// scrolled into view, and the countdown to the next server midnight. In the home menu (a tab
// node, no InitLevel) it builds one RankLevelTab per single mode with a board; RankPeriod
// buttons choose the period. In a single-player scene InitLevel names the board and the tabs
// stay hidden. The widgets talk only through "rank_receive", "rank_level_choose" {"level"} and
// "rank_period_choose" {"days"}; choosing what is shown already sends nothing.
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"
#include "engine/scene/resources.h"

#include <cstdint>
#include <memory>

namespace engine {
class Image;
class RectTransform;
class Text;
}  // namespace engine

namespace swish {

class GenericDictionary;

enum class RankType : int32_t { NONE = 0, NORMAL = 1, FUNKY = 2 };  // only NORMAL builds tabs

class RankPracticePanel : public engine::Component {
public:
    // The modes with a board, in tab order (DISTANCE has none).
    static constexpr int32_t TAB_CODES[] = {9901, 9907, 9906, 9902, 9904, 9905};

    engine::Ref<engine::RectTransform> scrollView;  // its height limits the scroll
    engine::Ref<engine::RectTransform> content;     // parent of the rows, moved to scroll
    std::shared_ptr<engine::Template> itemPre;      // one RankPracticeItem
    engine::Ref<engine::GameObject> levelsNode;     // optional: parent of the mode tabs
    std::shared_ptr<engine::Template> tabPre;       // one RankLevelTab
    engine::Ref<engine::GameObject> loadingNode;
    engine::Ref<engine::GameObject> nextCd;  // optional countdown block
    engine::Ref<engine::Text> nextCdText;
    int32_t level = 9901;     // the levelCode shown
    int32_t daysRange = 1;    // the period, days
    int32_t itemHeight = 120;  // UI units
    RankType rankType = RankType::NORMAL;

    // Shows board l without tabs (single-player scenes and their result panel).
    void InitLevel(int32_t l);
    void RequestForLevel();  // asks for the shown board again
    void Close();
    void reCreateList();

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;
    static void Reflect(engine::ClassBuilder<RankPracticePanel>& c);

private:
    void Request();
    void BuildTabs();
    void OnRankReceive(const GenericDictionary& bag);
    void OnLevelChoose(const GenericDictionary& bag);
    void OnPeriodChoose(const GenericDictionary& bag);
};

// One mode tab: icon "Sprites/ui/" + levelCode and the mode's name in capitals, wide and bright
// while chosen.
class RankLevelTab : public engine::Component {
public:
    int32_t _level = 0;
    engine::Ref<engine::Image> button;  // tinted to show the choice
    engine::Ref<engine::Image> icon;
    engine::Ref<engine::Text> title;
    int32_t enableWidth = 270, disableWidth = 170;  // UI units

    void InitLevel(int32_t l);
    void Choose();  // posts "rank_level_choose" and clicks

    void OnEnable() override;
    void OnDisable() override;
    static void Reflect(engine::ClassBuilder<RankLevelTab>& c);

private:
    void OnLevelChoose(const GenericDictionary& bag);
};

// One period button (its daysRange set in the scene).
class RankPeriod : public engine::Component {
public:
    engine::Ref<engine::Image> image;
    engine::Ref<engine::Text> text;
    int32_t daysRange = 1;
    bool selected = false;

    void Touch();  // posts "rank_period_choose" and clicks

    void OnEnable() override;
    void OnDisable() override;
    static void Reflect(engine::ClassBuilder<RankPeriod>& c);

private:
    void OnPeriodChoose(const GenericDictionary& bag);
};

}  // namespace swish
