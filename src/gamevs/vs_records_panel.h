#pragma once
// The versus lobby's records panel: one row (VsRecord) per past match of a mode, the local
// player on one side (VsRecordItemPlayer meNode) and the opponent on the other (opNode). It reads
// VsRecordsController's list of the mode and rebuilds on every "vs_records_receive" while
// enabled; the loading indicator shows from InitMode until then. The scripts open it, fill the
// store from the server's recent matches of the mode and post the event.
#include "engine/core/component.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"
#include "engine/scene/resources.h"

#include <cstdint>
#include <memory>
#include <string>

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace swish {

class GenericDictionary;
struct VsRecordData;
struct VsRecordPlayer;

// One side of a row.
class VsRecordItemPlayer : public engine::Component {
public:
    engine::Ref<engine::Text> nameText, scoreText, levelText, moneyText;
    engine::Ref<engine::Image> avatarIcon;

    void InitWith(const VsRecordPlayer& p);
    // "u" + the whole part of fmod(sqrt(sqrt(uid + 101) + 29) * 10000000, 98765432) + 123456.
    static std::string GeneratedName(int64_t uid);
    static void Reflect(engine::ClassBuilder<VsRecordItemPlayer>& c);
};

// One row.
class VsRecord : public engine::Component {
public:
    engine::Ref<engine::GameObject> meNode, opNode;  // each carrying a VsRecordItemPlayer
    engine::Ref<engine::Text> timeText;              // left as the template has it

    // The entry of uid 0 or of the profile's uid is the local player's and is refreshed from the
    // profile (name, avatar, experience); any other is the opponent (the last, when several).
    void InitWithData(VsRecordData& dataItem);
    static void Reflect(engine::ClassBuilder<VsRecord>& c);
};

class VsRecordsPanel : public engine::Component {
public:
    static constexpr const char* TEMPLATE = "UI/VsRecordsPanel";
    static inline engine::Ref<VsRecordsPanel> instance;  // the last panel made

    engine::Ref<engine::GameObject> scrollView, content;
    std::shared_ptr<engine::Template> rowTemplate;  // carries a VsRecord
    engine::Ref<engine::GameObject> loadingNode;
    int32_t mode = 9701;

    // Instantiates the template (a canvas of its own); null, logged, when it cannot.
    static VsRecordsPanel* Create();
    void InitMode(int32_t vsMode);
    void reCreateList();
    void RequestForLevel();
    void NotifyRecordsReceive(const GenericDictionary& param);
    void Close();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    static void Reflect(engine::ClassBuilder<VsRecordsPanel>& c);
};

}  // namespace swish
