#pragma once
// Small helpers the store's widgets share: bus registration by a flag, posting an event with
// integer parameters, the button click and the price tint.
#include "src/common/delegate_noti.h"
#include "src/common/generic_dictionary.h"
#include "src/common/notification_center.h"
#include "src/common/sound_controller.h"

#include "engine/core/math/math.h"

#include <cstdint>
#include <initializer_list>
#include <utility>

namespace swish::shop {

inline void Listen(bool on, const char* event, const DelegateNoti& d) {
    if (on) NotificationCenter::getInstance().Register(event, d);
    else NotificationCenter::getInstance().UnRegister(event, d);
}

inline void Post(const char* event, std::initializer_list<std::pair<const char*, int32_t>> values = {}) {
    GenericDictionary bag;
    for (const auto& [key, value] : values) bag.Add(key, value);
    NotificationCenter::getInstance().Notify(event, bag);
}

inline void ClickSound() {
    if (SoundController* s = SoundController::instance.get()) s->playButton();
}

// A price text: white while the balance covers it, red otherwise.
inline engine::Color PriceTint(int64_t balance, int64_t price) {
    return balance >= price ? engine::Color{1, 1, 1, 1} : engine::Color{1, 0, 0, 1};
}

}  // namespace swish::shop
