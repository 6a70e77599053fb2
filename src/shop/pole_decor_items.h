#pragma once
// The decor page's paint list: PoleDecorItems makes one PaintItem per paint the shown pole
// offers and, after every (re)build, posts the paint in use ("pole_choose_dress_item" {"type"
// COLOR, "id"}), which also paints the stage's model. A swatch shows its paint and a lock when
// the pole does not own it. Tapping a swatch of an owned pole stores an owned paint as in use or
// opens the decor purchase panel for a locked one, and in both cases previews it; a purchase
// ("pole_unlock_dress") puts the selected paint in use. Nothing happens for a pole the player
// does not own. The list shows with the kinds COLOR and NONE.
#include "src/data/data_pole_dress.h"

#include "engine/core/component.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"
#include "engine/scene/resources.h"

#include <cstdint>
#include <memory>

namespace engine {
class GameObject;
class Image;
}  // namespace engine

namespace swish {

class GenericDictionary;

class PoleDecorItems : public engine::Component {
public:
    PoleDressType decorType = PoleDressType::COLOR;
    engine::Ref<engine::GameObject> root;     // shown with the list
    engine::Ref<engine::GameObject> content;  // parent of the swatches
    std::shared_ptr<engine::Template> itemTemplate;  // one PaintItem
    int32_t currentPoleId = 0;

    void Refresh();
    void ChooseItemInUse();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    static void Reflect(engine::ClassBuilder<PoleDecorItems>& c);

private:
    void Listen(bool on);
    void OnPoleSelect(const GenericDictionary& bag);
    void OnChooseDecor(const GenericDictionary& bag);
};

class PaintItem : public engine::Component {
public:
    PoleDressType decorType = PoleDressType::COLOR;
    int32_t colorId = 0;
    bool isSelected = false;
    engine::Ref<engine::Image> colorImage;     // tinted with the paint
    engine::Ref<engine::GameObject> selectedImage;
    engine::Ref<engine::GameObject> lockNode;  // shown while the pole does not own the paint

    void InitWith(PoleDressType type, int32_t dId);
    void Refresh();
    void OnClick();

    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    static void Reflect(engine::ClassBuilder<PaintItem>& c);

private:
    void Listen(bool on);
    bool Owned() const;
    void OnChooseItem(const GenericDictionary& bag);
    void OnUnlock(const GenericDictionary& bag);
};

}  // namespace swish
