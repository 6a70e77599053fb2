#pragma once
// The dunk chooser of the pre-dunk panel: DunkOptions lists every configured dunk type, in table
// order, as a DunkOption entry (icon, difficulty stars, lock, today's score); a touch posts
// "dunk_choose" {"id", "effect"}, which the dunk controller and every entry hear (effect 1
// selects the type, 0 answers a touch on a used or locked type). DunkPanelLocked fills the text
// of the panel shown when the next dunk of the day is not open yet. They read the day through
// ControllerDunk::instance. Main thread only.
#include "engine/core/component.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {
class GameObject;
class Image;
class Template;
class Text;
class Transform;
}  // namespace engine

namespace swish {

class GenericDictionary;

// The list: built once, on its first active frame, under `group` from `entryTemplate`.
class DunkOptions : public engine::Component {
public:
    engine::Ref<engine::Transform> group;             // parent of the entries
    std::shared_ptr<engine::Template> entryTemplate;  // one entry, carrying DunkOption

    void Start() override;
    static void Reflect(engine::ClassBuilder<DunkOptions>& c);
};

// One entry of the list.
class DunkOption : public engine::Component {
public:
    static constexpr const char* SPRITE_PATH = "Sprites/dunk/dunk_";  // + the dunk type id

    // ---- template references (each optional) ----
    engine::Ref<engine::Image> dunkIcon;
    engine::Ref<engine::GameObject> selectedFrame, frame, frameUsed, nodeLock;
    engine::Ref<engine::Text> textMissionLock, textScore;
    std::vector<engine::Ref<engine::GameObject>> stars;  // shown up to the difficulty

    int32_t _dunkId = 0;      // the entry's type; 0 or less shows nothing
    bool isSelected = false;  // the entry's type is the chosen one

    void InitWithId(int32_t dId);
    void Refresh();
    void OnTouch();
    void OnChoose(const GenericDictionary& param);
    // The type's campaign day level is not passed; a type missing from the configuration (or
    // with no configuration loaded) is not locked.
    static bool isLocked(int32_t dunkId);

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;
    static void Reflect(engine::ClassBuilder<DunkOption>& c);
};

// The unlock panel: the number of the dunk that is not open and the day level that opens it.
class DunkPanelLocked : public engine::Component {
public:
    engine::Ref<engine::Text> textDunkIdx;
    engine::Ref<engine::Text> textUnlock;  // its "$1$" becomes the day level, in place

    void OnEnable() override;
    static void Reflect(engine::ClassBuilder<DunkPanelLocked>& c);
};

}  // namespace swish
