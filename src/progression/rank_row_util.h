#pragma once
// What every rank row and board shares: the name made from a uid when a row has none, the
// medal of ranks 1-3, the avatar picture, the own-row scroll target and the texts of spans.
#include "src/common/time_manager.h"

#include <cstdint>
#include <string>

namespace engine {
class GameObject;
class Image;
class RectTransform;
class Text;
}  // namespace engine

namespace swish {

// "u" followed by the whole part of fmod(sqrt(sqrt(uid + 101) + 29) * 1000000, 987654321),
// in double precision: uid 0 is u6248989, uid 1000 u7885513.
std::string GeneratedName(int64_t uid);
// The row's name, or the generated one when it is empty.
std::string DisplayName(const std::string& uname, int64_t uid);

// The rank number, and the crown shown with "Sprites/medal_" + rank for ranks 1 to 3 only.
void ShowRank(engine::Text* rankText, engine::Image* crown, int32_t rank);
// "Sprites/avatars/" + id; no picture when there is none of that id.
void ShowAvatar(engine::Image* icon, int32_t avatarId);
void SetShown(engine::GameObject* go, bool shown);
void SetShown(engine::Image* image, bool shown);
void SetShown(engine::Text* text, bool shown);

// "HH:mm:ss" of a span in milliseconds, the hours being its whole total hours (negative spans
// read as 0).
std::string FormatHms(int64_t ms);
// Milliseconds from now to the next 00:00 (now's date plus one day).
int64_t MsToNextMidnight(DateTime now);

// The position that brings the own row into view: ownIndex x itemSize, clamped to 0 ... the
// list's overflow (rows x itemSize - viewSize, never below 0). Units of the UI.
float ScrollTarget(int rows, float itemSize, float viewSize, int ownIndex);

// Destroys every child of the node at once (rows are rebuilt within the frame).
void RemoveRows(engine::RectTransform* content);

}  // namespace swish
