/*
 * Wraps gem spending and item grants in a single database transaction, with PayAndGrant adding its
 * payment step in front of the grant it hands to GrantInOne.
 */
#include "src/shop/shop_purchase.h"

#include "src/data/data_player.h"
#include "src/data/db_controller.h"
#include "src/data/sqlite_db.h"

#include "engine/log/log.h"

#include <algorithm>

namespace swish {

bool PayAndGrant(int32_t price, BookingEventType reason, const std::string& note, const std::function<bool()>& grant,
                 const char* caller) {
    // A price of -50 becomes 0 here; negated unclamped, it would credit 50 gems.
    const int32_t paid = std::max(price, 0);
    return GrantInOne([&] {
        return DataPlayer::getInstance().AddGem(-paid, static_cast<int32_t>(reason), note, true) && (!grant || grant());
    }, caller);
}

bool GrantInOne(const std::function<bool()>& grant, const char* caller) {
    Transaction t(DBController::getCon(), caller);
    // Commit comes last and is reached only when the grant returned true.
    const bool done = t.ok() && grant() && t.Commit();
    if (!done) engine::Log::Info("{0} nothing changed", caller);
    return done;
}

}  // namespace swish
