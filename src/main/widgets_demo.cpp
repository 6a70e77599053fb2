/*
 * Drives a scene in which the interface widgets can be tried by hand. Saved balances are loaded on
 * waking, then the page view is filled and the slide counter armed; after that each button handler
 * triggers one widget and logs what it did. Update watches the running counters and logs the text
 * each shows when it finishes. Most handlers look up their widget when called and skip the effect
 * if it is absent, so a scene may hold only some of them.
 */
#include "src/main/widgets_demo.h"

#include "src/data/data_booking.h"
#include "src/data/data_player.h"
#include "src/data/db_controller.h"
#include "src/main/balance_nodes.h"
#include "src/main/button_slide_animation.h"
#include "src/main/count_animation.h"
#include "src/main/counting_number.h"
#include "src/main/page_view.h"
#include "src/main/status_widgets.h"
#include "src/main/text_vertical_gradient.h"
#include "src/main/transformer.h"
#include "src/main/ui_util.h"
#include "src/shop/ad_controller.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "engine/platform/ads.h"
#include "engine/scene/data_paths.h"
#include "engine/scene/scene_loader.h"
#include "engine/time/time.h"
#include "engine/ui/graphic.h"

#include <string>

namespace swish {

namespace {
constexpr float kPrizeScale = 1.6f;  // the home screen's size of flying gems
constexpr float kCoinScale = 2;      // the versus result's size of flying coins
}  // namespace

// Done here so that the balances are loaded by the time Start logs them.
void WidgetsDemo::Awake() { InitSavedState(); }

void WidgetsDemo::Start() {
    FillPages();
    ArmSlideCounter();
    // Added after the pages are filled, so only page changes from here on reach the log.
    if (PageView* view = pageView.get()) view->OnPageChanged.Add(this, &WidgetsDemo::OnPageChanged);
    engine::Log::Info("WidgetsDemo.Start gems {0} coins {1}", DataPlayer::getInstance().numGem,
                      DataPlayer::getInstance().numCoinDisplay);
}

// The time scale is global and outlives this object; if it stayed at 0, the next scene would start
// paused.
void WidgetsDemo::OnDestroy() {
    if (engine::Time::timeScale() == 0) engine::Time::SetTimeScale(1);
}

void WidgetsDemo::InitSavedState() {
    // The boot path normally does this; --scene skips it.
    DBController::Open(engine::DataPaths::PersistentDataPath());
    // The tables have to exist before the player's data is loaded, and the database has to be open
    // before either step.
    DBController::initTables();
    DataPlayer& player = DataPlayer::getInstance();
    player.initData();
    player.numGemDisplay = player.numGem;
    // A negative coin balance is raised to 0 before it is copied, so the displayed number starts
    // from the corrected value.
    if (player.numCoin < 0) player.numCoin = 0;
    player.numCoinDisplay = player.numCoin;
}

void WidgetsDemo::FillPages() {
    PageView* view = pageView.get();
    if (!view || !cellTemplate) return;
    // The grid is set up with its page template and cells per page before the first cell is added.
    view->InitGridPage(pageTemplate, cellsPerPage);
    for (int32_t i = 0; i < pageCells; ++i) {
        // Cells are numbered from 1 in both name and label. A failed copy ends the filling, and
        // the cells already added stay.
        engine::GameObject* cell = engine::Instantiate(cellTemplate, view->content.get());
        if (!cell) return;
        cell->SetName("Cell" + std::to_string(i + 1));
        if (auto* label = cell->GetComponentInChildren<engine::Text>(true)) label->text = std::to_string(i + 1);
        view->AddGrid(cell);
    }
}

void WidgetsDemo::OnPageChanged(int32_t index) { engine::Log::Info("WidgetsDemo.OnPageChanged {0}", index); }

// ---- button handlers ----


void WidgetsDemo::AddGems() {
    DataPlayer& player = DataPlayer::getInstance();
    const bool booked = player.AddGem(gemAmount, static_cast<int32_t>(BookingEventType::UNKNOWN), "widgetsDemo", true);
    engine::Log::Info("WidgetsDemo.AddGems {0} booked {1} balance {2}", gemAmount, booked, player.numGem);
    GemNode* node = GemNode::instance.get();
    if (!booked || !node || !node->iconGem || !prizeSource) return;
    // The icons hang under the root of the widget's hierarchy rather than the widget itself, as
    // they travel across the whole screen.
    engine::GameObject* parent = node->gameObject()->transform()->root()->gameObject();
    UIUtil::CollectPrizeAnim(gemAmount, prizeSource->transform()->position(), node->iconGem->transform()->position(),
                             parent, kPrizeScale, MoneyType::GEM);
}

// The real balance changes at once and the displayed one is set at the end, after any flight has
// been started. That last step also runs when no flight is possible, so the two numbers end up
// equal either way.
void WidgetsDemo::AddCoins() {
    DataPlayer& player = DataPlayer::getInstance();
    player.setNumCoin(player.numCoin + coinAmount);
    engine::Log::Info("WidgetsDemo.AddCoins {0} balance {1}", coinAmount, player.numCoin);
    CoinNode* node = CoinNode::instance.get();
    if (node && node->iconCoin && prizeSource) {
        engine::GameObject* parent = node->gameObject()->transform()->root()->gameObject();
        // The flight has 20 icons whatever coinAmount is.
        UIUtil::MoneyMoveAnim(MoneyType::COIN, 20, prizeSource->transform()->position(),
                              node->iconCoin->transform()->position(), parent, kCoinScale);
    }
    player.setNumCoinDisplay(player.numCoin);  // the coin widget waits 1 s for the flight
}

void WidgetsDemo::Pulse() {
    engine::Log::Info("WidgetsDemo.Pulse");
    // Each pulse is 0.4 s up and 0.4 s back, so the two take about 1.6 s. A target of 1 in z
    // leaves the depth of an unscaled object alone.
    if (Transformer* t = pulseTarget.get()) t->ScaleImpulse(engine::Vector3(1.3f, 1.3f, 1), 0.4f, 2);
}

// Both objects are switched off first so that switching them on is a real change and starts their
// slides anew. The counter is rearmed in between, while both are off, so the new run finds it
// reset. If either slide is missing, nothing is touched.
void WidgetsDemo::PlaySlides() {
    engine::Log::Info("WidgetsDemo.PlaySlides time scale {0}", engine::Time::timeScale());
    ButtonSlideAnimation* first = slideFirst.get();
    ButtonSlideAnimation* second = slideSecond.get();
    if (!first || !second) return;
    first->gameObject()->SetActive(false);
    second->gameObject()->SetActive(false);
    ArmSlideCounter();
    first->gameObject()->SetActive(true);
    second->gameObject()->SetActive(true);
}

void WidgetsDemo::ArmSlideCounter() {
    CountAnimation* counter = slideCounter.get();
    if (!counter) return;
    // A count runs once; the demo rearms it with its goal (read through GetNumber) every time.
    counter->actNow = false;
    counter->endedAnimation = false;
    counter->targetValue = 0;
    // The goal has to be in the text before GetNumber is called, because that is where it is read
    // from.
    if (counter->text) counter->text->text = slideGoal;
    counter->GetNumber();
    counter->SetEnabled(true);
}

void WidgetsDemo::TogglePause() {
    // Any scale other than 0 counts as running and becomes 0; resuming sets 1, not the scale that
    // was in force before.
    const float scale = engine::Time::timeScale() == 0 ? 1.f : 0.f;
    engine::Time::SetTimeScale(scale);
    engine::Log::Info("WidgetsDemo.TogglePause time scale {0}", scale);
    // The label names what the next press will do, not the present state.
    if (pauseLabel) pauseLabel->text = scale == 0 ? "resume" : "pause";
}

void WidgetsDemo::ShowScore() {
    engine::GameObject* go = scoreText.get();
    if (!go) return;
    engine::Log::Info("WidgetsDemo.ShowScore");
    go->SetActive(false);  // a new enabling starts a fresh float
    go->SetActive(true);
}

void WidgetsDemo::ToggleGradient() {
    UI::Extension::TextVerticalGradient3* g = gradient.get();
    if (!g) return;
    g->SetEnabled(!g->enabled());
    engine::Log::Info("WidgetsDemo.ToggleGradient {0}", g->enabled());
}

void WidgetsDemo::ToggleAdFill() {
    adsFill_ = !adsFill_;
    // The mode is switched before the new request, so that this request already meets it.
    engine::AdsSdk::SetFillMode(adsFill_ ? engine::AdFillMode::Always : engine::AdFillMode::Never);
    if (AdController* ads = AdController::instance.get()) ads->RequestRewardedAd();
    engine::Log::Info("WidgetsDemo.ToggleAdFill {0}", adsFill_ ? "fill" : "no fill");
    if (adLabel) adLabel->text = adsFill_ ? "ads: fill" : "ads: no fill";
}

void WidgetsDemo::WatchAd() {
    AdController* ads = AdController::instance.get();
    // The ad is shown while the log's argument is being evaluated, so removing this log call would
    // also stop the ad. Without a controller the short circuit logs false.
    engine::Log::Info("WidgetsDemo.WatchAd shown {0}", ads && ads->ShowRewardedAd());
}

void WidgetsDemo::ShowStar() {
    engine::Log::Info("WidgetsDemo.ShowStar");
    if (StarNode* s = star.get()) s->ShowStar();
}

void WidgetsDemo::Miss(int32_t balls) {
    if (SubBallsCount* s = subBalls.get()) {
        s->setNum(balls);
        // The log reads the text back from the widget, so it reports what is displayed and not the
        // number passed in.
        engine::Log::Info("WidgetsDemo.Miss shows {0}", s->textNum ? s->textNum->text : std::string());
    }
}

// ---- the log of what the widgets show ----

void WidgetsDemo::ReportCount(CountingNumber* counter, bool& wasCounting, const char* what) {
    // Logs once per count, on the change from running to ended. The caller keeps one flag per
    // counter and passes it by reference; over successive frames of running, running, ended, ended
    // only the third one logs. A missing counter leaves the flag as it was.
    if (!counter) return;
    const bool counting = !counter->endedAnimation;
    if (wasCounting && !counting)
        engine::Log::Info("WidgetsDemo {0} show {1}", what, counter->text ? counter->text->text : std::string());
    wasCounting = counting;
}

void WidgetsDemo::Update() {
    if (GemNode* g = GemNode::instance.get(); g && g->textGem)
        ReportCount(g->textGem->GetComponent<CountingNumber>(), gemsCounting_, "gems");
    if (CoinNode* c = CoinNode::instance.get(); c && c->textCoin)
        ReportCount(c->textCoin->GetComponent<CountingNumber>(), coinsCounting_, "coins");
    if (CountAnimation* count = slideCounter.get()) {
        // An armed counter that has not started also has endedAnimation false, so actNow is needed
        // to tell waiting from counting.
        const bool counting = count->actNow && !count->endedAnimation;
        if (slideCounting_ && !counting)
            engine::Log::Info("WidgetsDemo slide count show {0}", count->text ? count->text->text : std::string());
        slideCounting_ = counting;
    }
}

void WidgetsDemo::Reflect(engine::ClassBuilder<WidgetsDemo>& c) {
    using W = WidgetsDemo;
    // OnPageChanged is not registered by name, since Start attaches it directly through its member
    // pointer.
    c.base<engine::Component>()
        .field("gemAmount", &W::gemAmount)
        .field("coinAmount", &W::coinAmount)
        .field("slideGoal", &W::slideGoal)
        .field("pageCells", &W::pageCells)
        .field("cellsPerPage", &W::cellsPerPage)
        .field("prizeSource", &W::prizeSource)
        .field("pulseTarget", &W::pulseTarget)
        .field("slideFirst", &W::slideFirst)
        .field("slideSecond", &W::slideSecond)
        .field("slideCounter", &W::slideCounter)
        .field("pageView", &W::pageView)
        .field("pageTemplate", &W::pageTemplate)
        .field("cellTemplate", &W::cellTemplate)
        .field("scoreText", &W::scoreText)
        .field("gradient", &W::gradient)
        .field("pauseLabel", &W::pauseLabel)
        .field("adLabel", &W::adLabel)
        .field("star", &W::star)
        .field("subBalls", &W::subBalls)
        .method("AddGems", &W::AddGems)
        .method("AddCoins", &W::AddCoins)
        .method("Pulse", &W::Pulse)
        .method("PlaySlides", &W::PlaySlides)
        .method("TogglePause", &W::TogglePause)
        .method("ShowScore", &W::ShowScore)
        .method("ToggleGradient", &W::ToggleGradient)
        .method("ToggleAdFill", &W::ToggleAdFill)
        .method("WatchAd", &W::WatchAd)
        .method("ShowStar", &W::ShowStar)
        .method("Miss", &W::Miss);
}

}  // namespace swish
