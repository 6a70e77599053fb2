#pragma once
// The versus lobby's mode tabs: VsModes makes one ButtonVsMode per versus mode (arcade,
// perimeter, three-point, in that order). A tab is locked until the player has passed enough
// campaign levels (day and night alike); clicking an open tab posts "vs_choose_mode" {"mode"},
// which every tab hears for its whole life, so exactly the chosen one shows as selected and it
// stores its mode under "vs_mode".
#include "engine/core/component.h"
#include "engine/core/math/color.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"
#include "engine/scene/resources.h"

#include <array>
#include <cstdint>
#include <memory>

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace swish {

class GenericDictionary;

// One tab of the mode bar.
class ButtonVsMode : public engine::Component {
public:
    static constexpr engine::Color LOCKED_TITLE{0.5f, 0.5f, 0.5f, 1};

    engine::Ref<engine::Text> textTitle;
    int32_t _mode = 0;  // the versus mode code
    engine::Ref<engine::Image> modeIcon;
    bool isSelected = false;
    engine::Ref<engine::Button> button;
    engine::Ref<engine::Image> buttonImage, buttonImageSelect;  // normal and selected background
    engine::Ref<engine::GameObject> nodeLock;
    int32_t levelLimit = 0;  // passed campaign levels needed
    bool isLocked = false;

    // The argument is the mode: title (its name in upper case) and icon.
    void InitWithLevel(int32_t mode);
    void Refresh();
    void OnClick();
    void OnChooseMode(const GenericDictionary& param);

    void Awake() override;
    void OnDestroy() override;
    static void Reflect(engine::ClassBuilder<ButtonVsMode>& c);
};

// The tab bar.
class VsModes : public engine::Component {
public:
    struct Tab {
        int32_t mode;
        int32_t levelLimit;  // passed campaign levels needed
    };
    // The tabs in order; no configuration names them.
    static constexpr std::array<Tab, 3> TABS{{{9701, 0}, {9704, 2}, {9702, 7}}};

    engine::Ref<engine::GameObject> rootNode;       // parent of the tabs
    std::shared_ptr<engine::Template> tabTemplate;  // carries a ButtonVsMode

    // Replaces every child of rootNode by the three tabs.
    void CreateTabs();
    // The mode last chosen ("vs_mode"), arcade when none was.
    static int32_t StoredMode();
    static void Reflect(engine::ClassBuilder<VsModes>& c);
};

}  // namespace swish
