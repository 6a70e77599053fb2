/*
 * Gives event handlers their equality test, liveness test and call, with script and native
 * handlers taking separate branches in each.
 */
#include "src/common/delegate_noti.h"

#include "src/common/generic_dictionary.h"

namespace swish {

DelegateNoti DelegateNoti::FromScript(std::shared_ptr<engine::Callable> fn) {
    DelegateNoti d;
    d.script_ = std::move(fn);
    return d;
}

bool DelegateNoti::operator==(const DelegateNoti& o) const {
    // A script handler never equals a native one, even when neither has an owner.
    if (script_ || o.script_) return script_ && o.script_ && script_->Same(*o.script_);
    return owner_ == o.owner_ && std::memcmp(key_, o.key_, sizeof(key_)) == 0 && name_ == o.name_;
}

bool DelegateNoti::Live() const {
    if (script_) return script_->Valid();
    if (!fn_) return false;
    // An untracked owner cannot be checked, so it must outlive its handler.
    return !tracked_ || engine::IsAlive(liveObject_, slot_, generation_);
}

void DelegateNoti::operator()(const GenericDictionary& bag) const {
    if (!Live()) return;
    if (script_) {
        engine::Value arg(const_cast<GenericDictionary*>(&bag));
        script_->Call(std::span<const engine::Value>(&arg, 1));
        return;
    }
    fn_(bag);
}

}  // namespace swish
