#pragma once
// The HUD widgets of the perimeter, three-point and time-attack matches: the perimeter turn banner
// (NextPlayerHint), the perimeter board (VsPlayerInfoPerimeter: the arcade board plus a mini court
// of the sites and a row of bonus-ball icons, one per ball in hand), and the boards of the two
// timed modes (VsPlayerInfo3Ptr with its mini court of the five racks, VsPlayerInfoTimeAttack).
// No match logic: the modes and their participants feed them.
#include "src/gamevs/vs_hud.h"

#include "engine/core/component.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/scene/resources.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace swish {

class MiniCourt;
class MiniCourtPtr3Vs;
class Shooter;
class VsBonusBall;

// The perimeter turn banner: a title and the animator's bool "show" (its "Banner" child scales
// in and out). A Hide with a delay still waiting is not cancelled by a later Show.
class NextPlayerHint : public engine::Component {
public:
    engine::Ref<engine::Text> title;

    void SetTitleText(const std::string& txt);
    void Show();
    // "show" false at once for delay <= 0, else after delay seconds of real time.
    void Hide(float delay);
    void hide();
    bool showing() const { return show_; }

    static void Reflect(engine::ClassBuilder<NextPlayerHint>& c);

private:
    void SetShow(bool on);
    engine::Routine HideLater(float delay);
    bool show_ = false;  // mirrors the animator flag (also without an animator)
};

class VsPlayerInfoPerimeter : public VsPlayerInfoArcade {
public:
    engine::Ref<engine::GameObject> miniCourt;       // carries a MiniCourt
    engine::Ref<engine::GameObject> bonusBallsNode;  // parent of the bonus-ball icons
    std::shared_ptr<engine::Template> bonusBallPrefab;  // carries a VsBonusBall
    std::vector<engine::Ref<engine::GameObject>> bonusBalls;

    void InitWith(const VsPlayerData& data);
    void InitMe();
    // The mini court gets the sites of the scene's perimeter mode.
    void InitCourt();
    MiniCourt* court() const;
    // A new icon under bonusBallsNode (unit scale), appended and returned.
    VsBonusBall* AddBonusBall();
    // Removes the last icon; nothing when there is none.
    void SubBonusBall();

    void Awake() override;
    static void Reflect(engine::ClassBuilder<VsPlayerInfoPerimeter>& c);
};

// The board of a timed mode's participant: identity, floating texts, combo, and (when the board
// has one) the emoji bubble, bound to the opponent's uid like the other boards'.
class VsPlayerInfoTimed : public engine::Component {
public:
    engine::Ref<engine::GameObject> playerInfo;  // carries the VsPlayerInfo
    engine::Ref<engine::GameObject> plusDotsTxt, plusScoreTxt;
    engine::Ref<engine::Text> comboTxt;
    engine::Ref<engine::GameObject> comboNode;
    engine::Ref<engine::GameObject> emojiDialog;  // carries the board's EmojiDialog, or none

    void InitWith(const VsPlayerData& data);
    void InitMe();
    // The floating texts (each when present) rise over this thrower's ring.
    void InitWithShooter(Shooter* shooter);
    // comboNode shown exactly when combo > 1, comboTxt then shows it.
    void ShowCombo(int32_t combo);

    void Awake() override;
    static void Reflect(engine::ClassBuilder<VsPlayerInfoTimed>& c);

protected:
    virtual void InitCourt() {}
};

class VsPlayerInfo3Ptr : public VsPlayerInfoTimed {
public:
    engine::Ref<engine::GameObject> scoreBlock;  // carries the participant's VsScoreBlock
    engine::Ref<engine::GameObject> miniCourt;   // may carry a MiniCourtPtr3Vs

    static void Reflect(engine::ClassBuilder<VsPlayerInfo3Ptr>& c);

protected:
    // The five rack sites of the three-point table; skipped without a MiniCourtPtr3Vs.
    void InitCourt() override;
};

class VsPlayerInfoTimeAttack : public VsPlayerInfoTimed {
public:
    static void Reflect(engine::ClassBuilder<VsPlayerInfoTimeAttack>& c);
};

}  // namespace swish
