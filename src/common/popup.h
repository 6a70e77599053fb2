#pragma once
// Popups: Popup is the base component of every popup template (open, OK, negative and close
// handlers for its buttons, a scale-in tween); PopupList maps popup kinds to templates; PopupType
// names the kinds. The registry that stacks them is PopupManager.
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math/math.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"
#include "engine/scene/resources.h"
#include "src/common/time_manager.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace swish {

// Every popup kind, PopupNone = -1, then from 0 in order, Max after the last.
#define SWISH_POPUP_TYPES(X) \
    X(PopupNone, -1) \
    X(PopupCommonYesNo, 0) \
    X(PopupCommonInfo, 1) \
    X(PopupCommonAlarm, 2) \
    X(PopupGameStart, 3) \
    X(PopupInviteFriends, 4) \
    X(PopupGameMessageStart, 5) \
    X(PopupGameOver, 6) \
    X(PopupGameQuit, 7) \
    X(PopupTutorial, 8) \
    X(PopupShopLife, 9) \
    X(PopupShopCoin, 10) \
    X(PopupInGameItemStore, 11) \
    X(PopupFriendPermission, 12) \
    X(PopupUpdate, 13) \
    X(PopupUpdateForce, 14) \
    X(PopupConnectionLost, 15) \
    X(PopupComingSoon, 16) \
    X(PopupAppQuit, 17) \
    X(PopupRequest, 18) \
    X(PopupEventDailyReward, 19) \
    X(PopupSetting, 20) \
    X(PopupDebugRevisionLog, 21) \
    X(PopupBonusLevel, 22) \
    X(PopupEventSpecificLevelBonus, 23) \
    X(PopupRating, 24) \
    X(PopupRecvGetHelp, 25) \
    X(PopupGetHelpFail, 26) \
    X(PopupBonusLevelClear, 27) \
    X(PopupOneCoinChallengeEntrance, 28) \
    X(PopupOneCoinChallengeStart, 29) \
    X(PopupOneCoinChallengeFail, 30) \
    X(PopupOneCoinChallengeExit, 31) \
    X(PopupInductSocialLogin, 32) \
    X(PopupStarterPack, 33) \
    X(PopupTutorialBlockerMessage, 34) \
    X(PopupCohortSale, 35) \
    X(PopupAskSocialLoginByGetHelp, 36) \
    X(PopupStoryTellingMessage, 37) \
    X(PopupRatingReward, 38) \
    X(PopupEventDailySpinReward, 39) \
    X(PopupRewardItems, 40) \
    X(PopupGameOverCollectInfo, 41) \
    X(PopupInviteAddressBookFriends, 42) \
    X(PopupVideoLife, 43) \
    X(PopupLumoraCrossPromotion, 44) \
    X(PopupConnectionLostRetry, 45) \
    X(PopupVideoCoin, 46) \
    X(PopupMaintenance, 47) \
    X(PopupBonusLevelStart, 48) \
    X(PopupGetWaterByTime, 49) \
    X(PopupVideoPackage, 50) \
    X(PopupLuckyLetter, 51) \
    X(PopupTreeList, 52) \
    X(PopupOneCoinChallengeReward, 53) \
    X(PopupOneCoinChallengeCaution, 54) \
    X(PopupFortuneCookie, 55) \
    X(PopupVideoOneCoin, 56) \
    X(PopupVideoHelp, 57) \
    X(PopupGacha, 58) \
    X(PopupEventStepSpinReward, 59) \
    X(PopupDailyBonusLevelReward, 60) \
    X(PopupDailyBonusLevelStart, 61) \
    X(PopupDailyBonusLevelSeeYouAgain, 62) \
    X(PopupUpdateNews, 63) \
    X(PopupShopLife2, 64) \
    X(PopupBoosterPack, 65) \
    X(PopupBuyBack, 66) \
    X(PopupDailyBonusLevelGameMessageStart, 67) \
    X(PopupCSReward, 68) \
    X(PopupSecretSale, 69) \
    X(PopupBoosterPack2, 70) \
    X(PopupCoinShop2, 71) \
    X(PopupCoinDoubleShop, 72) \
    X(PopupLeagueRanking, 73) \
    X(PopupAppQuitCrossPromotion, 74) \
    X(PopupLeagueStart, 75) \
    X(PopupLeagueInfo, 76) \
    X(PopupRewardLeague, 77) \
    X(PopupLeagueTutorial, 78) \
    X(PopupQuestList, 79) \
    X(PopupQuestReward, 80) \
    X(PopupQuestTip, 81) \
    X(PopupCoinSpinTutorial, 82) \
    X(PopupCoinSaleShop, 83) \
    X(PopupCoinSale, 84) \
    X(PopupQuestReset, 85) \
    X(PopupLiteTutorial, 86) \
    X(PopupLiteDailyBonusReward, 87) \
    X(PopupBoosterPackCandyPack, 88) \
    X(PopupBoosterPackHammer, 89) \
    X(PopupBoosterPackHBomb, 90) \
    X(PopupBoosterPackVBomb, 91) \
    X(PopupBoosterPackCandyPack2, 92) \
    X(PopupPeriodEventChristmasPack, 93) \
    X(Max, 94)

enum class PopupType : int32_t {
#define SWISH_POPUP_ENUM(name, value) name = value,
    SWISH_POPUP_TYPES(SWISH_POPUP_ENUM)
#undef SWISH_POPUP_ENUM
};

// Registers PopupType's names with the meta registry.
void RegisterPopupTypeEnum();

class Popup : public engine::Component {
public:
    using Action = std::function<void()>;

    std::vector<engine::Ref<engine::GameObject>> CloseTweeningButtons, DefaultTweeningButtons;
    std::map<int32_t, engine::Vector3> dicTweeningBaseScale;  // object id -> first-seen scale
    bool DoBackBlur = true;
    bool UseClosingByBlocker = true;
    bool DontDestroy = false;  // Close hides it instead of destroying it
    bool enableBackBlockingClose = false;
    bool EnableOverlapPopup = false;
    Action eventClose, eventNegative, eventOK;
    bool holdEventNegative = false, holdEventOK = false;  // the button leaves the popup open
    std::vector<engine::Ref<engine::GameObject>> layoutObjects, ListTweenObjects;
    float listTweenObjectsDelay = 0;
    PopupType m_PopupType = PopupType::PopupNone;
    engine::Vector3 orgScale = engine::Vector3::one();
    DateTime PopupOpenDateTime = DateTime::NowLocal();
    bool ShowOpenCloseTweenEffect = true;
    float totalListDelay = 0, tweeningMaxDelay = 0;
    float tweenTimeToOpen = 0.4f;  // seconds
    bool DisableBackKey = false;

    void Start() override {}
    void OnEnable() override {}
    virtual void Open(PopupType popupType, Action actionEvent, Action actionNegativeEvent, Action actionCloseEvent,
                      bool holdOK, bool holdNegative);
    virtual void SoundPlayShow() {}
    virtual void SoundPlayHide() {}
    // Unless held, closes the top popup; then runs eventOK.
    virtual void OnEventOK();
    virtual void OnEventNegative();
    // Closes the top popup, then runs eventClose.
    virtual void OnEventClose();
    // Scale from zero back to the scale first seen for `obj`, out-back, after `delay`
    // (+ 0.2 s with ShowOpenCloseTweenEffect).
    void TweenScaleObject(engine::GameObject* obj, float duration, float delay);

    static void Reflect(engine::ClassBuilder<Popup>& c);
};

// The popup kinds and their templates, paired by index (set up in the scene).
class PopupList : public engine::Component {
public:
    std::map<PopupType, std::shared_ptr<engine::Template>> dicPopupList;
    std::vector<std::shared_ptr<engine::Template>> listPopupObject;
    std::vector<PopupType> listPopupType;

    // Fills dicPopupList; a kind listed twice is an error (the first stays).
    void Awake() override;
    std::shared_ptr<engine::Template> GetPopup(PopupType type) const;
    static void Reflect(engine::ClassBuilder<PopupList>& c);
};

}  // namespace swish
