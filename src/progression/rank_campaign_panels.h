#pragma once
// The campaign's rank panels. RankLevelPanel shows the board of one campaign level as a
// horizontal strip of rows (RankPracticeItem), taking the level being played when it is made;
// RankStagePanel shows the stage board (stage reached and stars) as a vertical list of
// RankStageItem rows. Both request their board when shown, rebuild from the service's cache on
// its event, highlight the own row and scroll it into view.
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"
#include "engine/scene/resources.h"

#include <cstdint>
#include <memory>

namespace engine {
class RectTransform;
}

namespace swish {

class GenericDictionary;

class RankLevelPanel : public engine::Component {
public:
    engine::Ref<engine::RectTransform> scrollView;  // its width limits the scroll
    engine::Ref<engine::RectTransform> content;
    std::shared_ptr<engine::Template> itemPre;  // one RankPracticeItem
    engine::Ref<engine::GameObject> loadingNode;
    int32_t level = 0;        // the campaign level shown
    int32_t itemWidth = 160;  // UI units

    void InitLevel(int32_t l);
    void RequestForLevel();
    void Close();
    void reCreateList();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    static void Reflect(engine::ClassBuilder<RankLevelPanel>& c);

private:
    void Request();
    void OnRankReceive(const GenericDictionary& bag);
};

class RankStagePanel : public engine::Component {
public:
    engine::Ref<engine::RectTransform> scrollView;
    engine::Ref<engine::RectTransform> content;
    std::shared_ptr<engine::Template> itemPre;  // one RankStageItem
    engine::Ref<engine::GameObject> loadingNode;
    int32_t itemHeight = 150;  // UI units

    void RequestForStage();
    void Close();
    void reCreateList();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    static void Reflect(engine::ClassBuilder<RankStagePanel>& c);

private:
    void OnStageReceive(const GenericDictionary& bag);
};

}  // namespace swish
