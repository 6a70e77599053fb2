#pragma once
// Small status widgets of the scenes' interfaces, each set up in a scene or template:
// - NickName: a text that always shows the player's nickname.
// - NetStatus: three indicators of the game-server session (connecting; connected and in clock
//   sync; disconnected), exactly one of them shown, chosen every frame.
// - StarNode: one star image, hidden until shown.
// - SubBallsCount: a text that shows how many balls a miss cost ("-3").
// - ButtonWatchAd: the loading dots of a watch-advertisement button, stepping a little over
//   once a second of game time while no rewarded advertisement is ready.
// Main thread only.
#include "src/common/generic_dictionary.h"
#include "src/network/network_manager.h"

#include "engine/core/component.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"

#include <cstdint>
#include <vector>

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace swish {

class NickName : public engine::Component {
public:
    // Shows DataPlayer's uname on the text of this object.
    void Refresh();
    // The "change_nickname" handler (registered while enabled).
    void Notify(const GenericDictionary& bag);

    void OnEnable() override;
    void OnDisable() override;
    static void Reflect(engine::ClassBuilder<NickName>& c);
};

class NetStatus : public engine::Component {
public:
    enum class Indicator { Connecting, Connected, Disconnected };

    engine::Ref<engine::GameObject> objConnecting, objConnected, objDisconnected;

    // Makes each object active exactly when it is `chosen`, touching only those that differ.
    static void SetObjActive(const std::vector<engine::GameObject*>& objs, engine::GameObject* chosen);
    // Connected when signed in and in clock sync, connecting while the session connects,
    // otherwise (also signed in but not yet in sync) disconnected.
    static Indicator Choose(NetworkStatus status, bool isSync);
    // The indicator for the session now (disconnected without one).
    Indicator Current() const;

    void Update() override;
    static void Reflect(engine::ClassBuilder<NetStatus>& c);
};

class StarNode : public engine::Component {
public:
    engine::Ref<engine::Image> star;

    void ShowStar();

    void Awake() override;
    static void Reflect(engine::ClassBuilder<StarNode>& c);
};

class SubBallsCount : public engine::Component {
public:
    engine::Ref<engine::Text> textNum;

    // "-" and num for 0 or more; a negative num already carries its sign: 3 and -3 both show "-3".
    void setNum(int32_t num);
    static void Reflect(engine::ClassBuilder<SubBallsCount>& c);
};

class ButtonWatchAd : public engine::Component {
public:
    static constexpr int32_t STEP_MS = 1000;  // a step runs once the time passes this much more

    std::vector<engine::Ref<engine::GameObject>> loadingDots;  // the dots in order
    int32_t loadingDotsShowNum = 1;  // dots the next step shows
    int32_t lastShowTimeMs = 0;      // timeMs at the last step
    int32_t timeMs = 0;              // game time since enabled, whole milliseconds per frame

    void OnEnable() override;
    void Update() override;
    static void Reflect(engine::ClassBuilder<ButtonWatchAd>& c);

private:
    void Step();
    void HideAll();
};

}  // namespace swish
