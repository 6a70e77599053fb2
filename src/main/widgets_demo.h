#pragma once
// WidgetsDemo: the driver of the "widgetsDemo" scene, where a person (or a test, by real input)
// tries every shared widget: its buttons call these operations. The scene brings its own
// services (sound, database) because `--scene` skips the boot; the demo opens the database,
// creates its tables and loads the player's row as it wakes, before the widgets (it runs early),
// so they show the saved balances and name at once. Each operation logs a "WidgetsDemo." line,
// and the demo logs the balances its widgets show once their counts end, so a headless run's
// log tells what each widget did.
#include "engine/core/component.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"
#include "engine/scene/resources.h"

#include <cstdint>
#include <memory>
#include <string>

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace swish {

class ButtonSlideAnimation;
class CountAnimation;
class CountingNumber;
class PageView;
class StarNode;
class SubBallsCount;
class Transformer;
namespace UI::Extension {
class TextVerticalGradient3;
}

class WidgetsDemo : public engine::Component {
public:
    static constexpr int kExecutionOrder = -100;  // wakes before the widgets read the saved state

    int32_t gemAmount = 30;     // gems a click adds (booked, with the display)
    int32_t coinAmount = 250;   // coins a click adds to the displayed balance
    std::string slideGoal = "1200";  // what the slide chain's counter counts to
    int32_t pageCells = 15;     // cells added to the paged view
    int32_t cellsPerPage = 3;

    engine::Ref<engine::GameObject> prizeSource;  // where flying gems and coins start
    engine::Ref<Transformer> pulseTarget;
    engine::Ref<ButtonSlideAnimation> slideFirst, slideSecond;  // the chain, second waits for first
    engine::Ref<CountAnimation> slideCounter;     // on (or below) the second element
    engine::Ref<PageView> pageView;
    std::shared_ptr<engine::Template> pageTemplate, cellTemplate;
    engine::Ref<engine::GameObject> scoreText;    // carries TextAnimate
    engine::Ref<UI::Extension::TextVerticalGradient3> gradient;
    engine::Ref<engine::Text> pauseLabel, adLabel;
    engine::Ref<StarNode> star;
    engine::Ref<SubBallsCount> subBalls;

    // ---- button handlers ----
    void AddGems();         // DataPlayer::AddGem with display, and a gem flight to the gem widget
    void AddCoins();        // numCoin and the displayed coins up, and a coin flight to the coin widget
    void Pulse();           // a double scale pulse
    void PlaySlides();      // replays the slide chain and its count
    void TogglePause();     // time scale 0 / 1
    void ShowScore();       // a floating score text
    void ToggleGradient();  // the gradient effect on / off
    void ToggleAdFill();    // the ad stand-in fills or refuses from the next load on; asks for a rewarded ad
    void WatchAd();         // shows the rewarded ad when one is loaded
    void ShowStar();
    void Miss(int32_t balls);  // the balls a miss cost

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    static void Reflect(engine::ClassBuilder<WidgetsDemo>& c);

private:
    void InitSavedState();
    void FillPages();
    void ArmSlideCounter();
    void ReportCount(CountingNumber* counter, bool& wasCounting, const char* what);
    void OnPageChanged(int32_t index);

    bool gemsCounting_ = false, coinsCounting_ = false, slideCounting_ = false;
    bool adsFill_ = true;
};

}  // namespace swish
