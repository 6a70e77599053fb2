#pragma once
// ShopTab: one tab of the store's tab row. Its kind sets the label ("BALL", "POLE", "DECOR",
// "SCENE"; another kind keeps the template's) and the icon "Sprites/ui/shop_tab_<kind number>";
// a touch posts "shop_touch_tab" {"type"}; the store tints the selected tab white, the others grey.
#include "src/config/enums.h"

#include "engine/core/component.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

namespace swish {

class ShopTab : public engine::Component {
public:
    engine::Ref<engine::Image> image;  // the background, tinted to show selection
    engine::Ref<engine::Image> icon;
    engine::Ref<engine::Text> typeName;
    engine::Ref<engine::Button> button;
    DressType _type = DressType::NONE;

    void InitType(DressType type);
    void OnClick();
    void SetSelected(bool s);
    DressType type() const { return _type; }

    static void Reflect(engine::ClassBuilder<ShopTab>& c);
};

}  // namespace swish
