/*
 * Helpers that rank rows and boards call to fill their widgets and to work out names, spans and
 * scroll positions. They keep no state: the result follows from the arguments, so a nameless uid
 * gets the same generated name each time. The widget helpers accept null and then do nothing,
 * which lets a row leave optional parts unset.
 */
#include "src/progression/rank_row_util.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/scene/resources.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/view/sprite.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace swish {

std::string GeneratedName(int64_t uid) {
    const double v = std::fmod(std::sqrt(std::sqrt(static_cast<double>(uid) + 101.0) + 29.0) * 1000000.0, 987654321.0);
    return "u" + std::to_string(static_cast<int64_t>(std::trunc(v)));
}

std::string DisplayName(const std::string& uname, int64_t uid) { return uname.empty() ? GeneratedName(uid) : uname; }

void SetShown(engine::GameObject* go, bool shown) {
    if (go && go->activeSelf() != shown) go->SetActive(shown);
}
void SetShown(engine::Image* image, bool shown) {
    if (image) SetShown(image->gameObject(), shown);
}
void SetShown(engine::Text* text, bool shown) {
    if (text) SetShown(text->gameObject(), shown);
}

void ShowRank(engine::Text* rankText, engine::Image* crown, int32_t rank) {
    if (rankText) rankText->text = std::to_string(rank);
    if (!crown) return;
    // Rank 0 or 4 hides the crown and leaves its old sprite in place, so no medal picture is
    // loaded for it.
    const bool medal = rank >= 1 && rank <= 3;
    SetShown(crown, medal);
    if (medal) crown->sprite = engine::Resources::Load<engine::Sprite>("Sprites/medal_" + std::to_string(rank));
}

void ShowAvatar(engine::Image* icon, int32_t avatarId) {
    if (icon) icon->sprite = engine::Resources::Load<engine::Sprite>("Sprites/avatars/" + std::to_string(avatarId));
}

std::string FormatHms(int64_t ms) {
    // Part seconds are dropped: 3725999 ms is 3725 s, shown as 01:02:05.
    const int64_t s = std::max<int64_t>(ms, 0) / 1000;
    return fmt::format("{0:02}:{1:02}:{2:02}", s / 3600, s / 60 % 60, s % 60);
}

// At exactly 00:00 this gives a full day, 86400000, not 0.
int64_t MsToNextMidnight(DateTime now) { return now.Date().AddDays(1).ms - now.ms; }

float ScrollTarget(int rows, float itemSize, float viewSize, int ownIndex) {
    // With 10 rows of 120 in a view of 800 the limit is 400: index 2 gives 240, index 5 is cut
    // from 600 to 400, and index -1 gives 0.
    const float upper = std::max(static_cast<float>(rows) * itemSize - viewSize, 0.0f);
    return std::clamp(static_cast<float>(ownIndex) * itemSize, 0.0f, upper);
}

void RemoveRows(engine::RectTransform* content) {
    if (!content) return;
    std::vector<engine::GameObject*> rows;
    // Collected first, because destroying a child at once shifts the indices this loop walks.
    for (int i = 0; i < content->childCount(); ++i) rows.push_back(content->GetChild(i)->gameObject());
    for (auto* row : rows) engine::DestroyImmediate(row);
}

}  // namespace swish
