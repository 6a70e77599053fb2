/*
 * Fills in one store tab, reports touches on it and tints it. InitType has to run before a touch,
 * since OnClick posts the kind stored there. Selection is not decided here but set from outside
 * through SetSelected.
 */
#include "src/shop/shop_tab.h"

#include "src/common/common_util.h"
#include "src/shop/shop_bus.h"

#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"

namespace swish {

namespace {
const char* Label(DressType type) {
    switch (type) {
        case DressType::BALL: return "BALL";
        case DressType::POLE: return "POLE";
        case DressType::DECOR: return "DECOR";
        case DressType::ENV: return "SCENE";
        // Null tells InitType to leave the label text alone.
        default: return nullptr;
    }
}
}  // namespace

void ShopTab::InitType(DressType type) {
    _type = type;
    if (const char* label = Label(type); label && typeName) typeName->text = label;
    // The path uses the enum's number, so renumbering DressType would change which sprite each tab
    // loads.
    CommonUtil::ChangeImageSprite(icon.get(), "Sprites/ui/shop_tab_" + std::to_string(static_cast<int32_t>(type)));
}

void ShopTab::OnClick() {
    shop::Post(NotificationCenter::SHOP_TOUCH_TAB, {{"type", static_cast<int32_t>(_type)}});
    shop::ClickSound();
}

void ShopTab::SetSelected(bool s) {
    // Only the background is dimmed; icon and label keep their colours.
    if (image) image->color = s ? engine::Color{1, 1, 1, 1} : engine::Color{0.5f, 0.5f, 0.5f, 1};
}

void ShopTab::Reflect(engine::ClassBuilder<ShopTab>& c) {
    c.base<engine::Component>()
        .field("image", &ShopTab::image)
        .field("icon", &ShopTab::icon)
        .field("typeName", &ShopTab::typeName)
        .field("button", &ShopTab::button)
        .field("_type", &ShopTab::_type)
        .method("InitType", &ShopTab::InitType)
        .method("OnClick", &ShopTab::OnClick)
        .method("SetSelected", &ShopTab::SetSelected);
}

}  // namespace swish
