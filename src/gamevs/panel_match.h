#pragma once
// PanelMatch: the match-making panel of the home scene, between the versus lobby and a match.
// The scripts prepare it (InitType(mode, stake level)) and enable it; the match button checks
// that the server is open and the stake affordable and puts the panel into Matching, and the
// scripts, which own the request, report through "vs_match_ret" {"ret"}, "vs_match_fail"
// {"ret"} and "vs_matched" (the opponents then stand in the session's list). While the server
// searches the avatar roulette spins; once matched it stops on the opponent's avatar, the two
// stakes fly into the prize and 2 s later the panel enters the mode's match scene.
//
// A coin balance not known yet (below 0) skips the local stake check: the server decides.
#include "src/config/config_rows.h"

#include "engine/core/component.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

#include <cstdint>
#include <string>

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace swish {

class GenericDictionary;
class VsMatchAvatarScroll;

class PanelMatch : public engine::Component {
public:
    enum class PanelMatchState : int32_t { Idle = 0, Matching = 1, Matched = 2 };

    static constexpr const char* TEMPLATE = "UI/PanelMatch";
    static constexpr double CANCEL_AFTER_SECONDS = 7;  // real time from the search's start
    static constexpr double FLIGHT_DELAY_SECONDS = 0.5;
    static constexpr double ENTER_AFTER_SECONDS = 2;
    static inline engine::Ref<PanelMatch> instance;  // the last panel made

    PanelMatchState state = PanelMatchState::Idle;
    int32_t _mode = 0;
    int32_t _level = 1;  // the stake level, 1-based
    VsLevelConfig vsLevelCfg;
    int32_t reqIdLocal = 0;  // attempts so far

    engine::Ref<engine::Text> title;
    engine::Ref<engine::Image> icon, vsLevelIcon, avatarMe;
    engine::Ref<engine::Text> nameMe, levelMe;
    engine::Ref<engine::GameObject> avatarOpNode;
    engine::Ref<engine::Image> avatarOp;
    engine::Ref<engine::Text> nameOp, levelOp;
    engine::Ref<engine::GameObject> betNodeMe, betNodeOp;
    engine::Ref<engine::Text> betTextMe, betTextOp;
    engine::Ref<engine::GameObject> winCoinNode, winCoinIcon;
    engine::Ref<engine::Text> winCoinText;
    engine::Ref<VsMatchAvatarScroll> avatarScroll;
    engine::Ref<engine::GameObject> matchButtonNode;
    engine::Ref<engine::Button> matchButton;
    engine::Ref<engine::GameObject> matchingNode, cancelButton, backButton;
    engine::Ref<engine::Text> textMatching;
    engine::Ref<engine::GameObject> coinPanel, helpPanel, iconNoConn;

    // Instantiates the template (a canvas of its own), inactive; null, logged, when it cannot.
    static PanelMatch* Create();
    void InitType(int32_t mode, int32_t vsLevel);
    void TouchMatch();
    void TryMatch();
    void StartMatch();
    void TouchCancel();
    void TouchBack();
    void TouchCoin();
    void EndScroll(int32_t avatarId);
    void MatchFailed();
    void RefreshState();
    // The scene of a mode's match; "" for every mode the panel does not lead to.
    static std::string SceneOf(int32_t mode);
    // Coins that fly from each side: the whole part of 2 sqrt(price), within 20 ... 40.
    static int32_t FlightCoins(int32_t price);

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;
    static void Reflect(engine::ClassBuilder<PanelMatch>& c);

private:
    void OnMatchRet(const GenericDictionary& param);
    void OnMatchFail(const GenericDictionary& param);
    void OnMatched(const GenericDictionary& param);
    void Fail(int32_t ret);
    void OnScrollStopped();
    engine::Routine ShowCancelLater();
    engine::Routine EnterMatch();
    engine::RoutineHandle cancelRoutine_;
};

}  // namespace swish
