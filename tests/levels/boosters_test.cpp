// The campaign's boosters: the slots of the start and target panels (owned count, switch, the
// get-booster panel), the panels' slot rows and target rows, the get-booster panel's tiers,
// purchase and rewarded grant, and the hint booster in play. Gems, items and the ledger are read
// back from the saved game; the advertisement stand-in is scripted.
#include "tests/levels/round_fixture.h"

#include "src/common/dialogs.h"
#include "src/common/notification_center.h"
#include "src/config/const.h"
#include "src/game/shooter.h"
#include "src/game/shot_effects.h"
#include "src/levels/level_start_targets.h"
#include "src/levels/panel_get_booster.h"

#include "engine/core/transform.h"
#include "engine/time/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/view/camera.h"
#include "engine/view/line_renderer.h"
#include "engine/view/screen.h"

#include <map>

namespace round_test {
namespace {

using swish::GetBoosterItem;
using swish::ItemConfig;
using swish::ItemPrice;
using swish::LevelBooster;
using swish::LevelStartTargetItem;
using swish::LevelStartTargetItemNum;
using swish::LevelTargetList;
using swish::PanelConfirm;
using swish::PanelGetBooster;
using swish::PanelLevelStart;

// Item ids. The same number keys the owned count in the saved game, the switch in the preferences
// and the boosters active in a round.
constexpr int32_t TIME = 2, DOTS = 3, HINT = 4;

// Adds the booster panels to the round fixture. A test either calls ShowStart, which loads a level
// up to its start panel and fills start and getBooster, or PlayToBall, after which it fetches
// getBooster itself when it needs it. Each item announcement is collected in itemAdds.
class Boosters : public RoundTest {
protected:
    void SetUp() override {
        RoundTest::SetUp();
        // The handler captures this fixture and the notification centre is shared, so it has to be
        // removed again in TearDown.
        NotificationCenter::getInstance().Register(NotificationCenter::ITEM_ADD,
                                                   swish::DelegateNoti(this, "test", [this](const swish::GenericDictionary& bag) {
                                                       itemAdds.push_back(bag.GetValueInt("id"));
                                                   }));
    }
    void TearDown() override {
        // The handler is named by its owner and the name "test"; the empty function is only a
        // placeholder. This comes before the base class takes the round down.
        NotificationCenter::getInstance().UnRegister(NotificationCenter::ITEM_ADD, swish::DelegateNoti(this, "test", {}));
        RoundTest::TearDown();
    }
    // The level's start panel once it has popped up.
    void ShowStart(int32_t code) {
        // The panels belong to the loaded level, so the pointers are fetched again after every
        // load. A failed ASSERT in here leaves only this helper, not the test that called it.
        LoadLevel(code);
        ASSERT_TRUE(world->RunUntil([&] { return lc->_levelState == LS::INIT; }, 400)) << world->log().Text();
        start = lc->startPanel->GetComponent<PanelLevelStart>();
        getBooster = lc->panelGetBooster->GetComponent<PanelGetBooster>();
        ASSERT_NE(start, nullptr);
        ASSERT_NE(getBooster, nullptr);
    }
    // Answers null for a slot that does not exist, so a test can assert on it instead of reading
    // past the end.
    LevelBooster* Slot(std::size_t i) { return i < start->_boosterItems.size() ? start->_boosterItems[i].get() : nullptr; }
    // The true includes inactive children, because the node may be hidden while the slot is
    // examined.
    LevelBooster* HintSlot() { return lc->boosterHintNode->GetComponentInChildren<LevelBooster>(true); }
    // What a slot shows: "add", "tick" or the count; several when more than one shows.
    static std::string Shown(const LevelBooster* s) {
        // Joins the parts with "+", so a slot that wrongly shows two things gives something like
        // "add+2" and matches none of the expected texts.
        std::string out;
        auto add = [&](const std::string& part) { out += (out.empty() ? "" : "+") + part; };
        if (s->iconAdd->activeSelf()) add("add");
        if (s->iconCheck->activeSelf()) add("tick");
        if (s->nodeNum->activeSelf()) add(s->textNum->text);
        return out;
    }
    // The switch is kept per item, under the common prefix followed by the id, apart from the
    // owned count. It can therefore be on while none is owned.
    static int Pref(int32_t id) { return engine::PlayerPrefs::GetInt(std::string(Const::PREF_BOOSTER_CHECK) + std::to_string(id)); }
    static void SetPref(int32_t id, int v) { engine::PlayerPrefs::SetInt(std::string(Const::PREF_BOOSTER_CHECK) + std::to_string(id), v); }
    // Writes the saved count directly. The slots on screen keep what they show until RefreshStatus
    // is called or the item is announced.
    static void Own(int32_t id, int32_t n) { ASSERT_TRUE(DataItems::getInstance().SetNum(id, n)); }
    // The confirm dialogs on screen, newest last.
    static std::vector<PanelConfirm*> Confirms() {
        std::vector<PanelConfirm*> shown;
        // Dialogs that exist but are hidden do not count, so an empty answer means that none is on
        // screen.
        for (PanelConfirm* p : engine::FindObjectsOfType<PanelConfirm>())
            if (p->gameObject()->activeInHierarchy()) shown.push_back(p);
        return shown;
    }
    // The texts of the message dialogs now showing. They are not closed between checks, so two
    // purchases leave two entries.
    static std::vector<std::string> Messages() {
        std::vector<std::string> out;
        for (swish::MessageDialog* d : engine::FindObjectsOfType<swish::MessageDialog>())
            if (d->gameObject()->activeInHierarchy() && d->message) out.push_back(d->message->text);
        return out;
    }
    // The tiers built by the last fill (the replaced ones go at the frame's end).
    std::vector<GetBoosterItem*> Tiers() {
        std::vector<GetBoosterItem*> out;
        for (engine::Transform* c : getBooster->itemsNode->transform()->children())
            if (!c->gameObject()->isDestroying())
                if (auto* t = c->gameObject()->GetComponent<GetBoosterItem>()) out.push_back(t);
        return out;
    }
    // The level played up to its first ball in hand.
    void PlayToBall(int32_t code) {
        Play(code);
        ASSERT_NE(BallInHand(), nullptr);
    }

    PanelLevelStart* start = nullptr;
    PanelGetBooster* getBooster = nullptr;
    // One id per announcement, in the order heard; a repeated id means that the item was announced
    // again.
    std::vector<int32_t> itemAdds;
};

// ---- slots ---------------------------------------------------------------------------------------

TEST_F(Boosters, ASlotShowsTheAddIconTheCountOrTheTickAndItsPressOpensThePanelOrFlipsTheSwitch) {
    // shown and use describe the slot before the press, the other fields what the press leaves
    // behind.
    struct Case {
        int owned, pref;
        std::string shown;
        bool use;
        std::string afterPress;
        int prefAfter;
        bool panelOpens;
    };
    // What is owned decides first: with none, the add icon shows and a press opens the panel
    // without touching the switch. Otherwise the press flips it: with 2 owned and the switch on,
    // the tick gives way to the count "2" and the preference goes to 0.
    const Case cases[] = {
        {0, 0, "add", false, "add", 0, true},
        {0, 1, "add", false, "add", 1, true},  // the switch stays, the panel opens
        {2, 0, "2", false, "tick", 1, false},
        {2, 1, "tick", true, "2", 0, false},
    };
    ShowStart(1);  // no time limit: the aim-dots slot alone
    LevelBooster* slot = Slot(0);
    ASSERT_NE(slot, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "owned " << c.owned << " pref " << c.pref);
        Own(DOTS, c.owned);
        SetPref(DOTS, c.pref);
        // Clears what the previous case left, so an open panel or a set flag below can only come
        // from this case.
        getBooster->gameObject()->SetActive(false);
        slot->isUse = false;
        // Needed because the count and the preference were written behind the slot's back.
        slot->RefreshStatus();
        EXPECT_EQ(Shown(slot), c.shown);
        EXPECT_EQ(slot->IsUse(), c.use);
        slot->Touch();
        EXPECT_EQ(Shown(slot), c.afterPress);
        EXPECT_EQ(Pref(DOTS), c.prefAfter);
        EXPECT_EQ(getBooster->gameObject()->activeSelf(), c.panelOpens);
        // The panel is shared by the slots, so it must have been told which item to sell.
        if (c.panelOpens) EXPECT_EQ(getBooster->_itemId, DOTS);
    }
}

TEST_F(Boosters, TheHintSlotShowsItsCountNeverTheTickAndHearsOnlyItsOwnItem) {
    ShowStart(1);
    LevelBooster* hint = HintSlot();
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->ItemId(), HINT);
    Own(HINT, 3);
    // The switch is set on purpose. A hint is used up in play and not chosen before it, so the
    // slot must ignore the preference.
    SetPref(HINT, 1);
    hint->RefreshStatus();
    EXPECT_EQ(Shown(hint), "3");
    EXPECT_FALSE(hint->IsUse());
    // "item_add" of another item changes nothing; of its own it refreshes.
    LevelBooster* dots = Slot(0);
    Own(DOTS, 2);
    swish::GenericDictionary other;
    other.Add("id", TIME);
    NotificationCenter::getInstance().Notify(NotificationCenter::ITEM_ADD, other);
    // Two are owned by now, but the announcement named another item, so the slot still shows its
    // old state.
    EXPECT_EQ(Shown(dots), "add");
    swish::GenericDictionary own;
    own.Add("id", DOTS);
    NotificationCenter::getInstance().Notify(NotificationCenter::ITEM_ADD, own);
    // Announcing the slot's own id is enough to make it read the new count.
    EXPECT_EQ(Shown(dots), "2");
}

// The hint slot shows in play only where the normal thrower plays: dunk and reverse levels have
// no throw to hint, also after a revive brings the HUD back.
TEST_F(Boosters, TheHintSlotShowsInPlayOnlyForTheNormalThrower) {
    // Level 1 has the normal thrower, while levels 3 and 14 are the dunk and reverse cases where
    // the slot has to stay hidden.
    for (auto [code, shown] : {std::pair{1, true}, std::pair{3, false}, std::pair{14, false}}) {
        SCOPED_TRACE(code);
        Play(code);
        world->Frames(2);
        EXPECT_EQ(lc->boosterHintNode->activeSelf(), shown);
        // Takes the round through failing and reviving, since the code that brings the HUD back
        // could show the slot without asking for the thrower.
        lc->Fail();
        ASSERT_EQ(gc->gameState, State::Revive);
        lc->DoRevive();
        EXPECT_EQ(lc->boosterHintNode->activeSelf(), shown);
    }
}

// The screen rectangle (pixels) of an object's rect and its children's.
engine::Rect ScreenBounds(GameObject* root) {
    // Grows a box around the object's own rect and those of its active children. The first usable
    // rect starts it; beginning from a default box would stretch the result to a place where
    // nothing is.
    engine::Rect box;
    bool any = false;
    for (auto* rt : root->GetComponentsInChildren<engine::RectTransform>(false)) {
        const engine::Rect r = rt->WorldRect();
        // An empty rect covers nothing, but its position would still widen the box.
        if (r.width <= 0 || r.height <= 0) continue;
        box = any ? engine::Rect::MinMaxRect(std::min(box.xMin(), r.xMin()), std::min(box.yMin(), r.yMin()),
                                             std::max(box.xMax(), r.xMax()), std::max(box.yMax(), r.yMax()))
                  : r;
        any = true;
    }
    return box;
}

// A word over the ring (a sprite w x h metres at the effect's scale, facing the camera) as the
// game camera shows it.
engine::Rect WordOnScreen(const swish::GoalEffect& fx, const GameObject& word, float w, float h, const engine::Camera& cam) {
    // Steps half a width and half a height along the camera's own axes, since the word faces the
    // camera, and projects the four corners. The x scale of the effect's root is used for both
    // sides.
    const Vector3 c = word.transform()->position();
    const float s = fx.root->transform()->localScale().x;
    const Vector3 right = cam.transform()->right() * (0.5f * w * s), up = cam.transform()->up() * (0.5f * h * s);
    // The limits start inside out, so the first corner replaces all four.
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const Vector3& corner : {c - right - up, c - right + up, c + right - up, c + right + up}) {
        const Vector3 p = cam.WorldToScreenPoint(corner);
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
    return engine::Rect::MinMaxRect(x0, y0, x1, y1);
}

std::string Describe(const engine::Rect& r) { return fmt::format("[{}, {}] to [{}, {}]", r.xMin(), r.yMin(), r.xMax(), r.yMax()); }

// In play on a normal level the hint slot and what a goal streak shows keep apart: the combo
// counter, the words over the ring and the other HUD nodes, on the 1080 x 1920 screen and
// in a 540 x 960 window, from each of the levels' shooting positions.
TEST_F(Boosters, TheHintSlotKeepsClearOfTheComboCounterTheWordsOverTheRingAndTheHud) {
    struct Case {
        int32_t code;
        const char* cam;
    };
    for (auto [w, h] : {std::pair{1080, 1920}, std::pair{540, 960}})
        for (Case c : {Case{1, "right"}, Case{2, "high"}, Case{4, "left"}, Case{7, "middle"}}) {
            SCOPED_TRACE(fmt::format("{} x {}, level {} ({})", w, h, c.code, c.cam));
            // Set before the level is played, so that its canvas and camera start out with this
            // screen size.
            engine::Screen::SetResolution(w, h);
            Play(c.code);
            // Two goals in a row: the combo counter and the word over the ring appear with the
            // streak, and comboGoals confirms that both throws scored.
            ASSERT_NE(Throw(Shot{}), nullptr);
            ASSERT_NE(Throw(Shot{}), nullptr);
            ASSERT_EQ(gc->comboGoals, 2);
            world->Frames(20);  // the word pops up; the shot camera stands for the next ball
            // Lays the canvases out now, so the rectangles read below belong to the present state
            // and not to an earlier pass.
            engine::Canvas::ForceUpdateCanvases();
            ASSERT_TRUE(lc->boosterHintNode->activeInHierarchy());
            const engine::Rect slot = ScreenBounds(lc->boosterHintNode.get());
            // Guards the overlap checks: an empty slot rectangle would overlap nothing and let
            // them all pass.
            ASSERT_GT(slot.width, 0);
            ASSERT_TRUE(gc->comboTextRoot && gc->comboTextRoot->activeInHierarchy());
            const engine::Rect counter = ScreenBounds(gc->comboTextRoot.get());
            EXPECT_FALSE(slot.Overlaps(counter)) << "slot " << Describe(slot) << ", counter " << Describe(counter);
            const swish::GoalEffect* fx = gc->goalEffect.get();
            ASSERT_NE(fx, nullptr);
            const engine::Camera& cam = *engine::Camera::main();
            // The last two numbers are the word's width and height in metres before the scale, as
            // WordOnScreen takes them.
            const engine::Rect combo = WordOnScreen(*fx, *fx->spCombo, 1.33f, 0.4f, cam);
            const engine::Rect goal = WordOnScreen(*fx, *fx->spGoal, 1.6f, 0.53f, cam);
            EXPECT_FALSE(slot.Overlaps(combo)) << "slot " << Describe(slot) << ", combo word " << Describe(combo);
            EXPECT_FALSE(slot.Overlaps(goal)) << "slot " << Describe(slot) << ", goal word " << Describe(goal);
            std::vector<GameObject*> hud = lc->PlayNodes();
            // These two buttons are looked up by name and added to the play nodes, so that the
            // slot is held against them too.
            for (const char* b : {"PauseButton", "TargetButton"}) hud.push_back(GameObject::Find(b));
            for (GameObject* node : hud) {
                // The slot's own node is among the play nodes and would overlap itself.
                if (!node || node == lc->boosterHintNode.get()) continue;
                for (auto* rt : node->GetComponentsInChildren<engine::RectTransform>(false)) {
                    // Only childless rects with a graphic are compared. A container's rect can
                    // span much of the screen without drawing anything, and would report an
                    // overlap nobody sees.
                    if (rt->gameObject()->transform()->childCount() > 0 || !rt->GetComponent<engine::Graphic>()) continue;
                    const engine::Rect r = rt->WorldRect();
                    EXPECT_FALSE(slot.Overlaps(r)) << rt->gameObject()->name() << " " << Describe(r);
                }
            }
        }
}

// ---- the start and target panels -------------------------------------------------------------------

TEST_F(Boosters, TheStartPanelOffersTheTimeSlotOnlyOnTimedLevelsAndListsTheSlotsSwitchedOn) {
    struct Case {
        int32_t level;
        std::vector<std::pair<int32_t, float>> slots;  // item, local x
    };
    // The slots are placed without gaps, 115 apart: aim dots stand at 17 when alone, but move to
    // 132 when the time slot takes the first place.
    for (const Case& c : {Case{1, {{DOTS, 17}}}, Case{2, {{TIME, 17}, {DOTS, 132}}}}) {
        SCOPED_TRACE(c.level);
        // The switches are on but nothing is owned, so the empty list checked below shows that a
        // switch alone activates nothing.
        for (int32_t id : {TIME, DOTS}) Own(id, 0), SetPref(id, 1);
        ShowStart(c.level);
        ASSERT_EQ(start->_boosterItems.size(), c.slots.size());
        for (std::size_t i = 0; i < c.slots.size(); ++i) {
            EXPECT_EQ(Slot(i)->ItemId(), c.slots[i].first);
            EXPECT_FLOAT_EQ(Slot(i)->transform()->localPosition().x, c.slots[i].second);
            EXPECT_EQ(Slot(i)->panelGetBooster.get(), getBooster);
        }
        EXPECT_TRUE(start->getActiveBoosters().empty()) << "none owned: nothing is switched on";
    }
    // Level 2 with both owned and switched on.
    for (int32_t id : {TIME, DOTS}) Own(id, 1);
    // The counts were written directly, so each slot has to read them again before the panel is
    // asked.
    for (std::size_t i = 0; i < 2; ++i) Slot(i)->RefreshStatus();
    // Copied into a map so that the comparison does not depend on the order in which the panel
    // lists them.
    std::map<int32_t, int32_t> on;
    for (const auto& [id, n] : start->getActiveBoosters()) on[id] = n;
    EXPECT_EQ(on, (std::map<int32_t, int32_t>{{TIME, 1}, {DOTS, 1}}));
}

TEST_F(Boosters, TargetRowsNameTheTargetsAndTheTargetPanelShowsTheProgressEachTimeItOpens) {
    ShowStart(4);  // collect 2 x3 and 51 x2; bonus: score 64, combo 4, clear goals 3
    auto* mainList = start->nodeTargets->GetComponent<LevelTargetList>();
    // The collect target with two ids is one row with two cells, while each bonus is a row of its
    // own.
    auto* bonusList = start->nodeBonus->GetComponent<LevelTargetList>();
    ASSERT_EQ(mainList->items.size(), 1u);
    ASSERT_EQ(bonusList->items.size(), 3u);
    // The collect row: one cell per collect id, no row text.
    LevelStartTargetItem* collect = mainList->items[0].get();
    EXPECT_FALSE(collect->textContent->gameObject()->activeSelf());
    EXPECT_TRUE(collect->collectNode->activeSelf());
    std::vector<std::string> cells;
    for (engine::Transform* c : collect->collectCells->transform()->children()) {
        auto* cell = c->gameObject()->GetComponent<LevelStartTargetItemNum>();
        cells.push_back(cell->text->text);
        // Only the last cell, collect 51, is checked for a picture.
        if (c == collect->collectCells->transform()->children().back()) EXPECT_NE(cell->icon->sprite, nullptr) << "collect 51";
    }
    EXPECT_EQ(cells, (std::vector<std::string>{"x3", "x2"}));
    // Bonus rows 80 apart, without progress before play.
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < 3; ++i) {
        // Rows go down from 0: 0, -80 and -160.
        EXPECT_FLOAT_EQ(bonusList->items[i]->transform()->localPosition().y, -80.f * static_cast<float>(i));
        texts.push_back(bonusList->items[i]->textContent->text);
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"Score 64 points", "Make 4 combo", "Make 3 clear goals"}));

    // In play: the target panel, built on first showing, with the progress of the moment.
    lc->StartPanelPlay();
    // Both scores are set together, so that the panel finds 40 whichever it reads. With 40 of 64
    // the row stays unticked, and 3 of 3 clear goals gets its tick.
    lc->_baseScore = gc->_score = 40;
    gc->numClear = 3;
    lc->ShowTargetPanel();
    auto* target = lc->targetPanel->GetComponent<PanelLevelStart>();
    auto* bonus = target->nodeBonus->GetComponent<LevelTargetList>();
    ASSERT_EQ(bonus->items.size(), 3u);
    LevelStartTargetItem* score = bonus->items[0].get();
    LevelStartTargetItem* clear = bonus->items[2].get();
    EXPECT_EQ(score->textContent->text, "Score 64 points(40/64)");
    EXPECT_FALSE(score->iconCheck->activeSelf());
    EXPECT_EQ(clear->textContent->text, "Make 3 clear goals(3/3)");
    EXPECT_TRUE(clear->iconCheck->activeSelf());
    EXPECT_EQ(target->_boosterItems.size(), 1u) << "the same slots as the start panel";
    // Closes the panel and opens it again with another score. The same row pointers are read
    // afterwards, so the rows must be updated in place; the progress is not cut at the goal and
    // reads 70/64.
    lc->TargetPanelPlay();
    lc->_baseScore = gc->_score = 70;
    lc->ShowTargetPanel();
    EXPECT_EQ(score->textContent->text, "Score 64 points(70/64)");
    EXPECT_TRUE(score->iconCheck->activeSelf());
    EXPECT_EQ(start->nodeBonus->GetComponent<LevelTargetList>()->items[0]->textContent->text, "Score 64 points")
        << "the start panel's rows show no progress";
}

// ---- tiers -----------------------------------------------------------------------------------------

TEST_F(Boosters, ATierShowsItsDiscountAgainstTheFirstTiersPricePerItemOnlyWhenCheaper) {
    struct Case {
        int32_t price, num, gem, off;
    };
    // The base is the price per item times the number: 10 * 10 = 100, so 80 gems are 20 percent
    // off. An equal or dearer pack gives 0 and not a negative discount, and a base of 0 must not
    // be divided by.
    const Case cases[] = {
        {10, 10, 80, 20},  // %20 OFF
        {10, 10, 100, 0},  // equal
        {10, 10, 120, 0},  // dearer
        {0, 10, 5, 0},     // no base price: the first tier costs less than one gem per item
        {0, 1, 0, 0},
    };
    ShowStart(1);
    getBooster->SetItemId(DOTS);
    // One tier row is filled again for each case, so a label left over from the first would show
    // in the next ones.
    GetBoosterItem* tier = Tiers().at(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.price << " per item, " << c.num << " for " << c.gem);
        ItemConfig cfg;
        cfg.id = DOTS;
        cfg.price = c.price;
        // Checked twice: the bare calculation here, then the label that InitWith shows or hides
        // from it.
        EXPECT_EQ(GetBoosterItem::Discount(cfg, ItemPrice{c.num, c.gem}), c.off);
        tier->InitWith(cfg, ItemPrice{c.num, c.gem});
        EXPECT_EQ(tier->discount->gameObject()->activeSelf(), c.off > 0);
        if (c.off > 0) EXPECT_EQ(tier->discount->text, "%20 OFF");
    }
}

TEST_F(Boosters, ThePanelListsTheItemsTiersDownwardsAndIsFilledAnewEachTime) {
    ShowStart(1);
    getBooster->SetItemId(DOTS);  // 3 for 20, 10 for 60
    world->Frame();
    // The second fill must replace the rows of the first; with rows added on top there would be
    // four tiers instead of two.
    getBooster->SetItemId(DOTS);
    std::vector<GetBoosterItem*> tiers = Tiers();
    ASSERT_EQ(tiers.size(), 2u);
    // The title and the description follow the item, as the same panel serves every booster.
    EXPECT_EQ(getBooster->textTitle->text, "Aim Dots");
    EXPECT_EQ(getBooster->textDesc->text, "Longer aim dots");
    for (std::size_t i = 0; i < 2; ++i)
        EXPECT_FLOAT_EQ(tiers[i]->transform()->localPosition().y, 200.f - 150.f * static_cast<float>(i));
    EXPECT_EQ(tiers[0]->numItem->text, "x3");
    EXPECT_EQ(tiers[0]->numGem->text, "20");
    EXPECT_EQ(tiers[1]->numItem->text, "x10");
    EXPECT_EQ(tiers[1]->numGem->text, "60");
    EXPECT_FALSE(tiers[1]->discount->gameObject()->activeSelf()) << "60 is 6 a piece at a price of 6";
}

// ---- purchase --------------------------------------------------------------------------------------

TEST_F(Boosters, TwoPacksBoughtWithThePanelOpenAddUpAndEachIsBookedWithItsOwnNote) {
    // The sums checked at the end: 100 - 20 - 60 = 20 gems, and 3 + 10 = 13 items.
    ASSERT_TRUE(DataPlayer::getInstance().AddGem(100, 0, "test"));
    ShowStart(1);
    Slot(0)->Touch();  // none owned: the panel opens
    ASSERT_TRUE(getBooster->gameObject()->activeSelf());
    for (std::size_t i = 0; i < 2; ++i) {
        // The panel stays open after a purchase, so the rows are asked for again each time rather
        // than kept from before.
        Tiers().at(i)->TouchBuy();
        std::vector<PanelConfirm*> dialogs = Confirms();
        // Exactly one: the dialog of the first purchase must be gone by the time the second one
        // asks.
        ASSERT_EQ(dialogs.size(), 1u);
        EXPECT_EQ(dialogs[0]->content->text, i == 0 ? "Spend 20 gems to buy?" : "Spend 60 gems to buy?");
        dialogs[0]->OnConfirm();
        // Gives the confirmed dialog a frame to go away before the next count.
        world->Frame();
    }
    EXPECT_EQ(DataItems::getInstance().getNum(DOTS), 13);
    EXPECT_EQ(DataPlayer::getInstance().NumGem(), 20);
    // The note is the item id and the pack's size, so the ledger tells the two purchases apart.
    EXPECT_EQ(Notes(76), (std::vector<std::string>{"3_3", "3_10"}));
    EXPECT_EQ(itemAdds, (std::vector<int32_t>{DOTS, DOTS}));
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Purchase Success", "Purchase Success"}));
    EXPECT_TRUE(getBooster->gameObject()->activeSelf()) << "the panel stays open";
    EXPECT_EQ(Shown(Slot(0)), "13");
}

TEST_F(Boosters, NothingIsBoughtBelowThePriceOnARefusedBookingOrWhenTheItemWriteFails) {
    // One gem short of the first tier's 20.
    ASSERT_TRUE(DataPlayer::getInstance().AddGem(19, 0, "test"));
    ShowStart(1);
    getBooster->SetItemId(DOTS);
    GetBoosterItem* tier = Tiers().at(0);  // 3 for 20
    tier->TouchBuy();
    EXPECT_TRUE(Confirms().empty()) << "19 gems: no dialog";
    // Calls the purchase directly, past the dialog: it must check the price itself and not rely on
    // TouchBuy having done so.
    EXPECT_FALSE(tier->Buy()) << "the booking is refused";
    // The item write fails after the gems were booked: both go back.
    ASSERT_TRUE(DataPlayer::getInstance().AddGem(30, 0, "test"));
    // The trigger makes SQLite abort inserts into the item table, while the gem booking before it
    // can still succeed. That is the half-done state which has to be undone.
    ASSERT_TRUE(DBController::getCon()->Exec(
        "CREATE TRIGGER no_items BEFORE INSERT ON t_item BEGIN SELECT RAISE(ABORT, 'disk full'); END", "test"));
    EXPECT_FALSE(tier->Buy());
    // 19 + 30 = 49. The number held in memory and the one in the table are compared separately,
    // because rolling back the database alone would leave the first at 29.
    EXPECT_EQ(DataPlayer::getInstance().NumGem(), 49);
    EXPECT_EQ(Column("SELECT val FROM t_player WHERE name = 'gem'", "val"), std::vector<std::string>{"49"});
    EXPECT_EQ(DataItems::getInstance().getNum(DOTS), 0);
    // The booking has to vanish with the gems, and neither an announcement nor a success message
    // may go out.
    EXPECT_TRUE(Notes(76).empty());
    EXPECT_TRUE(itemAdds.empty());
    EXPECT_TRUE(Messages().empty());
}

// ---- rewarded grant --------------------------------------------------------------------------------

TEST_F(Boosters, AnEarnedAdvertisementGrantsOneSwitchedOnBoosterAndClosesThePanelAnUnearnedOneNothing) {
    ShowStart(1);
    world->Frames(2);  // the service's rewarded advertisement loads
    Slot(0)->Touch();
    engine::RewardedAd* first = AdController::instance->rewardedAd.get();
    ASSERT_NE(first, nullptr);
    // The outcome is queued before the press, as the next advertisement shown takes it: this one
    // closes without a reward.
    engine::AdsSdk::QueueShow(engine::AdShowOutcome::Close);
    getBooster->WatchAd();
    // Pressed while the first is still showing. The analytics at the end count two touches for
    // three calls, so this one is not counted either.
    getBooster->WatchAd();  // while it shows: nothing more
    world->Frames(30);
    EXPECT_EQ(DataItems::getInstance().getNum(DOTS), 0);
    EXPECT_TRUE(getBooster->gameObject()->activeSelf()) << "closed unearned: the panel stays";
    // The next advertisement object gets the handlers again; earned, 0.1 s after its close.
    ASSERT_TRUE(world->RunUntil([] { return AdController::instance->isRewardedAdLoaded(); }, 10));
    engine::AdsSdk::QueueShow(engine::AdShowOutcome::Earn);
    getBooster->WatchAd();
    // The grant comes a moment after the advertisement closes, so the test waits for the panel to
    // close instead of counting frames.
    ASSERT_TRUE(world->RunUntil([&] { return !getBooster->gameObject()->activeSelf(); }, 60));
    EXPECT_EQ(DataItems::getInstance().getNum(DOTS), 1);
    // The grant also switches the booster on, which is why the slot shows the tick below and not
    // the count 1.
    EXPECT_EQ(Pref(DOTS), 1);
    EXPECT_EQ(itemAdds, std::vector<int32_t>{DOTS});
    EXPECT_EQ(Messages(), std::vector<std::string>{"Received 1 booster : Aim Dots"});
    EXPECT_EQ(Shown(Slot(0)), "tick");
    EXPECT_TRUE(Slot(0)->IsUse());
    EXPECT_EQ(engine::Analytics::Count("reward_ad_touch"), 2);
    // Only the earned showing is complete, and the panel was opened once although two
    // advertisements ran from it.
    EXPECT_EQ(engine::Analytics::Count("reward_ad_complete"), 1);
    EXPECT_EQ(engine::Analytics::Count("open_get_booster"), 1);
}

TEST_F(Boosters, WithoutAnAdvertisementTheLoadingHintShowsForThreeRealSecondsAlsoWhilePaused) {
    PlayToBall(1);
    // Removes the advertisement at hand and then refuses new ones, so that none can turn up during
    // the wait.
    AdController::instance->rewardedAd.reset();
    engine::AdsSdk::SetFillMode(engine::AdFillMode::Never);
    lc->UseHintItem();  // none owned: the panel, paused
    // With the time scale at 0, a timer on game time would stand still and the loading hint would
    // stay up for good.
    ASSERT_EQ(engine::Time::timeScale(), 0.f);
    getBooster = lc->panelGetBooster->GetComponent<PanelGetBooster>();
    getBooster->WatchAd();
    EXPECT_TRUE(getBooster->loadingHint->activeSelf());
    EXPECT_EQ(engine::Analytics::Count("reward_ad_cant_watch"), 1);
    // Measured on the unscaled clock, the one that goes on during the pause.
    const double from = engine::Time::unscaledTime();
    ASSERT_TRUE(world->RunUntil([&] { return !getBooster->loadingHint->activeSelf(); }, 400));
    EXPECT_NEAR(engine::Time::unscaledTime() - from, 3.0, 0.05);
}

// ---- the hint in play ------------------------------------------------------------------------------

TEST_F(Boosters, WithNoHintOwnedThePanelPausesAndEveryCloseResumesOnce) {
    // This panel is opened from play and pauses the round, so each way of closing it has to lift
    // that pause. The test goes through the close button, the reward and a close that has nothing
    // to lift.
    PlayToBall(1);
    getBooster = lc->panelGetBooster->GetComponent<PanelGetBooster>();
    // By its close button.
    lc->UseHintItem();
    ASSERT_TRUE(getBooster->gameObject()->activeSelf());
    EXPECT_EQ(getBooster->_itemId, HINT);
    EXPECT_EQ(gc->gameState, State::Paused);
    getBooster->Close();
    EXPECT_EQ(gc->gameState, State::InGame);
    // Play returns to the game's own time scale, which must not be assumed to be 1.
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), OrvoGameConfig::gameTimeScale);
    // By the rewarded grant.
    world->Frames(2);
    // A second opening in the same round must pause again, so the first close cannot have used the
    // mechanism up.
    lc->UseHintItem();
    ASSERT_EQ(gc->gameState, State::Paused);
    engine::AdsSdk::QueueShow(engine::AdShowOutcome::Earn);
    getBooster->WatchAd();
    ASSERT_TRUE(world->RunUntil([&] { return !getBooster->gameObject()->activeSelf(); }, 60));
    EXPECT_EQ(gc->gameState, State::InGame);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), OrvoGameConfig::gameTimeScale);
    EXPECT_EQ(DataItems::getInstance().getNum(HINT), 1);
    EXPECT_EQ(Shown(HintSlot()), "1");
    // A close later on (opened from a slot, not in play) resumes nothing.
    gc->Pause(true);
    getBooster->gameObject()->SetActive(true);
    getBooster->Close();
    EXPECT_EQ(gc->gameState, State::Paused);
}

TEST_F(Boosters, AGrantWhoseItemWriteFailsAnnouncesNothingAndStillResumesPlay) {
    PlayToBall(1);
    getBooster = lc->panelGetBooster->GetComponent<PanelGetBooster>();
    // Time for the rewarded advertisement to load before it is asked for.
    world->Frames(2);
    lc->UseHintItem();
    ASSERT_EQ(gc->gameState, State::Paused);
    // From here on no item can be stored, although the advertisement itself is earned.
    ASSERT_TRUE(DBController::getCon()->Exec(
        "CREATE TRIGGER no_items BEFORE INSERT ON t_item BEGIN SELECT RAISE(ABORT, 'disk full'); END", "test"));
    engine::AdsSdk::QueueShow(engine::AdShowOutcome::Earn);
    getBooster->WatchAd();
    // The panel has to close and the round go on even though the grant failed; otherwise the
    // player would be stuck in the pause.
    ASSERT_TRUE(world->RunUntil([&] { return !getBooster->gameObject()->activeSelf(); }, 60));
    EXPECT_EQ(gc->gameState, State::InGame);
    EXPECT_EQ(DataItems::getInstance().getNum(HINT), 0);
    EXPECT_TRUE(Messages().empty());
    EXPECT_TRUE(itemAdds.empty());
    // The switch is left off, so no booster appears chosen that is not owned.
    EXPECT_EQ(Pref(HINT), 0);
}

TEST_F(Boosters, AConfirmedHintConsumesOneMarksTheBallAndDrawsItsPerfectPathOncePerBall) {
    // Owned before the level is played, so a press asks for confirmation instead of opening the
    // panel.
    Own(HINT, 2);
    PlayToBall(1);
    lc->UseHintItem();
    std::vector<PanelConfirm*> dialogs = Confirms();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0]->content->text, "Use Hint Item ?");
    EXPECT_EQ(dialogs[0]->transform()->parent(), lc->msgParent->transform());
    dialogs[0]->OnConfirm();
    EXPECT_EQ(DataItems::getInstance().getNum(HINT), 1);
    EXPECT_TRUE(lc->usedHintForThisBall);
    // A missing entry reads as 0 here, so the check fails cleanly instead of following a null
    // pointer.
    EXPECT_EQ(gc->boosters.Find(HINT) ? *gc->boosters.Find(HINT) : 0, 1);
    // Using one up is announced as well, with the same notification as a gain. That is how the
    // slot gets to its new count.
    EXPECT_EQ(itemAdds, std::vector<int32_t>{HINT});
    EXPECT_EQ(Shown(HintSlot()), "1");
    // The path runs from the ball in hand up to the ring.
    swish::Shooter* s = gc->shooter.get();
    ASSERT_NE(s->hintLine, nullptr);
    auto* line = s->hintLine->GetComponent<engine::LineRenderer>();
    // Two points would be a straight line; a thrown path needs at least one in between.
    ASSERT_GE(line->positionCount(), 3);
    const Vector3 ball = s->currentBall->transform()->position();
    const Vector3 ring = s->Ring()->transform()->position();
    EXPECT_LT(Vector3::Distance(line->GetPosition(0), ball), 0.01f);
    // The end is given more room than the start, as the path need only come close to the ring's
    // position.
    EXPECT_LT(Vector3::Distance(line->GetPosition(line->positionCount() - 1), ring), 0.6f);
    // A second use on the same ball is refused: no dialog, nothing consumed.
    world->Frame();
    lc->UseHintItem();
    EXPECT_TRUE(Confirms().empty());
    // Confirms directly, as a dialog left open would. The check for this ball has to be repeated
    // here, or a second hint would be consumed.
    lc->ConfirmUseHintItem();
    EXPECT_EQ(DataItems::getInstance().getNum(HINT), 1);
    // The next ball may be hinted again; its hand-out clears the old path.
    Throw({.goal = true});
    ASSERT_NE(BallInHand(), nullptr);
    EXPECT_FALSE(lc->usedHintForThisBall);
    EXPECT_EQ(s->hintLine, nullptr);
    // One hint is still owned and the new ball is unmarked, so both conditions for another use
    // hold.
    EXPECT_TRUE(lc->couldUseHintItem());
}

}  // namespace
}  // namespace round_test
