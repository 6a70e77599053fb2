#pragma once
// The versus lobby's stake pages: VsPageManager fills its PageView with one VsLevelItem page per
// stake level (rows of VsLevelsData) of one mode, restores the mode's stored page in its first
// frame after each build and posts "vs_choose_level" {"level"} (1-based) on every page change,
// storing the page index under "vs_page_" + mode. A page is locked until the paired single mode
// has enough stars (level L needs L - 1; level 1 is always open); only the focused, open page
// shows its match button, which the scripts give its action.
#include "engine/core/component.h"
#include "engine/core/math/color.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"
#include "engine/scene/resources.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace swish {

class GenericDictionary;
class PageView;

// One stake page.
class VsLevelItem : public engine::Component {
public:
    static constexpr engine::Color LOCKED_TINT{0.5f, 0.5f, 0.5f, 1};

    int32_t _mode = 0;
    int32_t vsLevel = 0;     // the stake level, 1-based
    int32_t singleMode = 0;  // the paired single mode
    std::vector<engine::Ref<engine::Text>> betTexts;  // every text that shows the stake
    engine::Ref<engine::Text> title;
    engine::Ref<engine::Image> modeIcon, buttonImage, iconTrophy;
    std::vector<engine::Color> titleColors;  // by stake level; levels past the last use the last
    engine::Ref<engine::GameObject> lockNode;
    engine::Ref<engine::Text> lockText;
    engine::Ref<engine::GameObject> buttonMatch;
    engine::Ref<PageView> _pageview;
    bool isFocused = false;
    bool isLocked = false;

    void InitWith(int32_t mode, int32_t level, PageView* pageview);
    void Refresh();
    // n <= 1: "n Star"; 2 and 3: "n Stars"; more: "Trophy".
    static std::string requireStarStr(int32_t requireStar);
    void OnChooseLevel(const GenericDictionary& param);
    void TouchButton();

    void OnEnable() override;
    void OnDisable() override;
    static void Reflect(engine::ClassBuilder<VsLevelItem>& c);

private:
    void ShowStake();
    bool staked_ = false;  // the stake texts were written (the first time the page is active)
};

// The stake pages of one mode.
class VsPageManager : public engine::Component {
public:
    engine::Ref<PageView> pageView;
    std::shared_ptr<engine::Template> defPage;   // the empty page
    std::shared_ptr<engine::Template> gridItem;  // a stake page, carrying a VsLevelItem
    int32_t _mode = 0;
    std::vector<engine::Ref<VsLevelItem>> levelList;  // in stake order
    bool inited = false;  // the stored page has been restored since the last build

    // The argument is the mode: builds one page per stake level.
    void InitWithLevel(int32_t mode);
    void CreateItemPage(int32_t level);
    void OnPageChange(int32_t pageIdx);

    void Awake() override;
    void Update() override;
    static void Reflect(engine::ClassBuilder<VsPageManager>& c);

private:
    void RestorePage();
    void PostLevel(int32_t level);
};

}  // namespace swish
