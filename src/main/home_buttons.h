#pragma once
// The home scene's mode buttons and badges: the single-mode and funky-mode buttons (open once
// enough campaign levels are passed), the mini-game list's badge, the single-mode list, and the
// claim badges of the achievements and challenges buttons. A locked button shakes its lock,
// opens the locked panel and makes the home's pointer pulse towards the campaign. The
// mini-game button is ButtonMiniGame (button_mini_game.h). Main thread only.
#include "engine/core/component.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

#include <cstdint>
#include <vector>

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace swish {

class GenericDictionary;

// What the lock texts of every home button share.
struct HomeLockText {
    // Transparent, with "$1$" replaced by the level.
    static void Prepare(engine::Text& text, int32_t level);
    // The lock icon turns to 6 degrees, -6, then 0 about z, 0.2 s each.
    static void ShakeLock(engine::GameObject* iconLock);
    // Passed campaign levels, day and night alike (what level limits compare with).
    static int32_t PassedLevels();
};

// A single mode (9901-9907): best score, stars, locked until `levelLimit` levels are passed.
class ButtonHome : public engine::Component {
public:
    engine::Ref<engine::GameObject> icon, nodeLock, iconLock;
    engine::Ref<engine::Text> textLock, textHighScore;
    int32_t singleMode = 9901;
    int32_t levelLimit = 0;
    std::vector<engine::Ref<engine::GameObject>> stars;  // three, each with a StarNode
    bool isLocked = false;

    void OnClick();
    void Start() override;
    void Update() override;
    static void Reflect(engine::ClassBuilder<ButtonHome>& c);
};

// A funky mode (9911-9913); its lock hint shows its own lock text on the locked panel and
// leaves the panel's level as it was.
class ButtonFunky : public engine::Component {
public:
    engine::Ref<engine::GameObject> nodeLock, iconLock;
    engine::Ref<engine::Text> textLock;
    int32_t funkyMode = 9911;
    int32_t levelLimit = 0;
    bool isLocked = false;

    void OnClick();
    void Start() override;
    void Update() override;
    static void Reflect(engine::ClassBuilder<ButtonFunky>& c);
};

// The mini-game list's badge: how many of the five mini-games can be played now.
class HomeMiniGames : public engine::Component {
public:
    engine::Ref<engine::GameObject> availableNode;
    engine::Ref<engine::Text> availableNum;
    engine::Ref<engine::Text> cdText;  // optional

    // The badge's sum over 9801-9805; a played-out mini-game's negative count adds nothing.
    static int32_t AvailableSum();
    void Refresh();

    void Awake() override;
    void Start() override;
    static void Reflect(engine::ClassBuilder<HomeMiniGames>& c);

private:
    engine::Routine RefreshEverySecond();
};

// The single-mode list: the home music while it is shown.
class HomeSinglePanel : public engine::Component {
public:
    void OnEnable() override;
    static void Reflect(engine::ClassBuilder<HomeSinglePanel>& c);
};

// A claim badge on a home button: a count recounted 0.2 s of game time after it starts and
// after each of its bus events, shown while above 0.
class HomeClaimBadge : public engine::Component {
public:
    int32_t _num = 0;
    engine::Ref<engine::GameObject> numNode;
    engine::Ref<engine::Text> numText;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

protected:
    virtual const char* EventName() const = 0;
    virtual const char* NotifyLog() const = 0;
    virtual int32_t Count() const = 0;
    virtual void LogRefresh(int) const {}
    void Notify(const GenericDictionary& bag);
    engine::Routine RefreshNum();
};

// The achievements button's badge: tiers reached but not claimed, on "claim_achieve".
class ButtonAchieve : public HomeClaimBadge {
public:
    static int32_t ClaimableCount();
    static void Reflect(engine::ClassBuilder<ButtonAchieve>& c);

protected:
    const char* EventName() const override;
    const char* NotifyLog() const override { return "ButtonAchieve.NotifyClaimAchieve"; }
    int32_t Count() const override { return ClaimableCount(); }
    void LogRefresh(int step) const override;
};

// The challenges button's badge: the challenge service's count, on "claim_challenge".
class ButtonChallenge : public HomeClaimBadge {
public:
    static void Reflect(engine::ClassBuilder<ButtonChallenge>& c);

protected:
    const char* EventName() const override;
    const char* NotifyLog() const override { return "ButtonChallenge.NotifyClaimChallenge"; }
    int32_t Count() const override;
};

}  // namespace swish
