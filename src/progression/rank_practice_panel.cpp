/*
 * Shows the practice board of one mode code and one period, both chosen through events. A touched
 * RankLevelTab or RankPeriod only posts its value; the panel and the enabled buttons of that kind
 * all react to the same event, so board and highlights follow one choice without holding pointers
 * to each other. On a new choice the panel redraws from RankController's cache and then requests,
 * and the reply's event redraws it again. Registration lasts from OnEnable to OnDisable, so a
 * disabled object misses choices made meanwhile.
 */
#include "src/progression/rank_practice_panel.h"

#include "src/common/generic_dictionary.h"
#include "src/common/notification_center.h"
#include "src/common/sound_controller.h"
#include "src/config/orvo_game_config.h"
#include "src/progression/rank_board.h"
#include "src/progression/rank_controller.h"
#include "src/progression/rank_items.h"

#include "engine/core/transform.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/view/sprite.h"

#include <algorithm>
#include <cctype>

namespace swish {
namespace {

void ClickSound() {
    if (SoundController* s = SoundController::instance.get()) s->playButton();
}

// Pairs the two calls so that OnEnable and OnDisable can mirror each other line by line. An event
// added to one needs its counterpart in the other with the same object and method.
void Listen(bool on, const char* event, const DelegateNoti& d) {
    if (on) NotificationCenter::getInstance().Register(event, d);
    else NotificationCenter::getInstance().UnRegister(event, d);
}

const engine::Color kChosen{1, 1, 1, 1};
const engine::Color kOther{0.5f, 0.5f, 0.5f, 1};

}  // namespace

// ---- RankPracticePanel ----

void RankPracticePanel::Awake() { RemoveRows(content.get()); }

// Listening starts before the request and before the tabs are built, because the first tab's
// choice also reaches the panel only as an event.
void RankPracticePanel::OnEnable() {
    Listen(true, NotificationCenter::RANK_RECEIVE, DelegateNoti(this, &RankPracticePanel::OnRankReceive));
    Listen(true, NotificationCenter::RANK_LEVEL_CHOOSE, DelegateNoti(this, &RankPracticePanel::OnLevelChoose));
    Listen(true, NotificationCenter::RANK_PERIOD_CHOOSE, DelegateNoti(this, &RankPracticePanel::OnPeriodChoose));
    Request();
}

void RankPracticePanel::OnDisable() {
    Listen(false, NotificationCenter::RANK_RECEIVE, DelegateNoti(this, &RankPracticePanel::OnRankReceive));
    Listen(false, NotificationCenter::RANK_LEVEL_CHOOSE, DelegateNoti(this, &RankPracticePanel::OnLevelChoose));
    Listen(false, NotificationCenter::RANK_PERIOD_CHOOSE, DelegateNoti(this, &RankPracticePanel::OnPeriodChoose));
}

void RankPracticePanel::Start() { BuildTabs(); }

void RankPracticePanel::InitLevel(int32_t l) {
    level = l;
    // Fixes the board to l: with the tab row hidden, a later BuildTabs stops at its first test,
    // and no first tab is chosen that would switch the level away.
    SetShown(levelsNode.get(), false);
    // Rebuilds before requesting, because the rebuild hides the loading node and the request shows
    // it again.
    reCreateList();
    Request();
}

void RankPracticePanel::RequestForLevel() { Request(); }

void RankPracticePanel::Request() {
    SetShown(loadingNode.get(), true);
    if (RankController* r = RankController::instance.get()) r->RequestForPractice(level, daysRange);
}

void RankPracticePanel::Close() {
    gameObject()->SetActive(false);
    ClickSound();
}

// Reads only the list of the current code and period. A pair not fetched yet has an empty list, so
// the board stays blank until its reply comes.
void RankPracticePanel::reCreateList() {
    SetShown(loadingNode.get(), false);
    RemoveRows(content.get());
    RankController* service = RankController::instance.get();
    if (!service) return;
    const auto& rows = service->getRankPractice(level, daysRange);
    if (rows.empty()) return;
    const int own = RebuildRows<RankPracticeItem>(content.get(), itemPre, rows);
    if (!isActiveAndEnabled()) return;
    // The own row's index decides the offset; it is 0 when the player is not listed, the same as
    // for the first row.
    const float y = ScrollTarget(static_cast<int>(rows.size()), static_cast<float>(itemHeight),
                                 ViewSize(scrollView.get(), ScrollAxis::Y), own);
    StartRoutine(ScrollAtEndOfFrame(content, ScrollAxis::Y, y));
}

void RankPracticePanel::BuildTabs() {
    // Tabs are built only while their row is visible, so a panel opened for one fixed level gets
    // none.
    if (!levelsNode || !levelsNode->activeInHierarchy()) return;
    RemoveRows(engine::RectOf(levelsNode.get()));
    // The row has been cleared by now, so a panel of another rank type is left without tabs.
    if (rankType != RankType::NORMAL || !tabPre) return;
    RankLevelTab* first = nullptr;
    for (int32_t code : TAB_CODES) {
        engine::GameObject* go = engine::Instantiate(tabPre, levelsNode->transform());
        if (!go) continue;
        go->transform()->SetLocalScale(engine::Vector3::one());
        auto* tab = go->GetComponent<RankLevelTab>();
        if (!tab) continue;
        tab->InitLevel(code);
        if (code == 9901) first = tab;
    }
    // Chosen after the loop so that all tabs exist and can set their tint and width from the
    // event; inside the loop, tabs made later would miss it. If the panel already shows 9901, only
    // the tabs react.
    if (first) first->Choose();
}

// The countdown is hidden until the server's time is known, as it runs to midnight of that clock:
// at 21:30:00 it has 2 h 30 min left.
void RankPracticePanel::Update() {
    if (!nextCd) return;
    const bool known = TimeManager::IsServerTimeKnown();
    SetShown(nextCd.get(), known);
    if (known && nextCdText) nextCdText->text = FormatHms(MsToNextMidnight(TimeManager::getDateTime()));
}

// The event names the code but no period. A reply for another period of the same code therefore
// redraws too, still from the list of the period shown.
void RankPracticePanel::OnRankReceive(const GenericDictionary& bag) {
    if (bag.GetValueInt("level", -1) == level) reCreateList();
}

void RankPracticePanel::OnLevelChoose(const GenericDictionary& bag) {
    // The current level is the default, so an event without one changes nothing. Choosing the same
    // level again stops below, with no redraw and no request.
    const int32_t l = bag.GetValueInt("level", level);
    if (l == level) return;
    // Set before the two calls, since both read the level from the member.
    level = l;
    reCreateList();
    Request();
}

// Works as OnLevelChoose does, with the period changing and the code staying.
void RankPracticePanel::OnPeriodChoose(const GenericDictionary& bag) {
    const int32_t d = bag.GetValueInt("days", daysRange);
    if (d == daysRange) return;
    daysRange = d;
    reCreateList();
    Request();
}

void RankPracticePanel::Reflect(engine::ClassBuilder<RankPracticePanel>& c) {
    using P = RankPracticePanel;
    c.base<engine::Component>()
        .field("scrollView", &P::scrollView)
        .field("content", &P::content)
        .field("itemPre", &P::itemPre)
        .field("levelsNode", &P::levelsNode)
        .field("tabPre", &P::tabPre)
        .field("loadingNode", &P::loadingNode)
        .field("nextCd", &P::nextCd)
        .field("nextCdText", &P::nextCdText)
        .field("level", &P::level)
        .field("daysRange", &P::daysRange)
        .field("itemHeight", &P::itemHeight)
        .field("rankType", &P::rankType)
        .method("InitLevel", &P::InitLevel)
        .method("RequestForLevel", &P::RequestForLevel)
        .method("Close", &P::Close)
        .method("reCreateList", &P::reCreateList);
}

// ---- RankLevelTab ----

void RankLevelTab::InitLevel(int32_t l) {
    _level = l;
    // The icon is found by the code itself, so 9901 loads "Sprites/ui/9901"; a new tab code needs
    // a sprite of that name.
    if (icon) icon->sprite = engine::Resources::Load<engine::Sprite>("Sprites/ui/" + std::to_string(l));
    if (title) {
        std::string name = OrvoGameConfig::singleLevelName(l);
        // The unsigned char parameter matters: std::toupper is undefined for negative values,
        // which bytes beyond ASCII would have where char is signed.
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char ch) { return std::toupper(ch); });
        title->text = name;
    }
}

// Changes nothing on the tab directly. Its look follows when the event comes back through
// OnLevelChoose, which also resets the tab chosen before.
void RankLevelTab::Choose() {
    GenericDictionary bag;
    bag.Add("level", _level);
    NotificationCenter::getInstance().Notify(NotificationCenter::RANK_LEVEL_CHOOSE, bag);
    ClickSound();
}

void RankLevelTab::OnEnable() {
    Listen(true, NotificationCenter::RANK_LEVEL_CHOOSE, DelegateNoti(this, &RankLevelTab::OnLevelChoose));
}
void RankLevelTab::OnDisable() {
    Listen(false, NotificationCenter::RANK_LEVEL_CHOOSE, DelegateNoti(this, &RankLevelTab::OnLevelChoose));
}

void RankLevelTab::OnLevelChoose(const GenericDictionary& bag) {
    // An event without a level reads as 0, which is none of the mode codes, so the tab shows as
    // not chosen.
    const bool chosen = bag.GetValueInt("level", 0) == _level;
    if (button) button->tint = chosen ? kChosen : kOther;
    SetShown(title.get(), chosen);
    // One width goes to the layout element, the tab's own rect and the button's rect, so the three
    // agree; changing just one would leave the button and the tab at different sizes.
    const float width = static_cast<float>(chosen ? enableWidth : disableWidth);
    if (auto* layout = gameObject()->GetComponent<engine::LayoutElement>()) layout->preferredWidth = width;
    if (auto* rect = engine::RectOf(this)) rect->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal, width);
    if (button) {
        if (auto* rect = button->rectTransform())
            rect->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal, width);
    }
}

void RankLevelTab::Reflect(engine::ClassBuilder<RankLevelTab>& c) {
    using T = RankLevelTab;
    c.base<engine::Component>()
        .field("_level", &T::_level)
        .field("button", &T::button)
        .field("icon", &T::icon)
        .field("title", &T::title)
        .field("enableWidth", &T::enableWidth)
        .field("disableWidth", &T::disableWidth)
        .method("InitLevel", &T::InitLevel)
        .method("Choose", &T::Choose);
}

// ---- RankPeriod ----

void RankPeriod::Touch() {
    // As with the level tabs, the button's look changes only through the event it posts here.
    GenericDictionary bag;
    bag.Add("days", daysRange);
    NotificationCenter::getInstance().Notify(NotificationCenter::RANK_PERIOD_CHOOSE, bag);
    ClickSound();
}

void RankPeriod::OnEnable() {
    Listen(true, NotificationCenter::RANK_PERIOD_CHOOSE, DelegateNoti(this, &RankPeriod::OnPeriodChoose));
}
void RankPeriod::OnDisable() {
    Listen(false, NotificationCenter::RANK_PERIOD_CHOOSE, DelegateNoti(this, &RankPeriod::OnPeriodChoose));
}

void RankPeriod::OnPeriodChoose(const GenericDictionary& bag) {
    // Each button compares the event with its own period, so choosing one also clears the one
    // selected before.
    selected = bag.GetValueInt("days", 0) == daysRange;
    const float s = selected ? 1.1f : 1.0f;
    transform()->SetLocalScale(engine::Vector3(s, s, s));
    if (image) image->tint = selected ? kChosen : kOther;
    // Only the alpha is changed; the text keeps its colour.
    if (text) text->color.a = selected ? 1.0f : 0.8f;
}

void RankPeriod::Reflect(engine::ClassBuilder<RankPeriod>& c) {
    using P = RankPeriod;
    c.base<engine::Component>()
        .field("image", &P::image)
        .field("text", &P::text)
        .field("daysRange", &P::daysRange)
        .field("selected", &P::selected)
        .method("Touch", &P::Touch);
}

}  // namespace swish
