#pragma once
// What a paid claim of an achievement or a challenge shows and plays: the collect-gem sound and,
// in the home scene, the gems flying from the claim button to the home gem icon. Only for gems
// actually paid: a refused claim neither sounds nor flies.
#include <cstdint>

namespace engine {
class GameObject;
}

namespace swish {

// Scale of the flying gems relative to the icons' own size.
inline constexpr float CLAIM_FLIGHT_SCALE = 1.6f;

// The collect-gem sound at volume 1 and the flight of `gems` from `from`; nothing for gems <= 0.
void ShowGemsPaid(int32_t gems, engine::GameObject* from);

}  // namespace swish
