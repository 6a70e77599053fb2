#pragma once
// The one shape of every shop purchase: the payment and the grant in one database transaction,
// both or neither, so that a failed grant gives the gems back and a failed payment grants
// nothing. Bus events wait for the commit (the caller posts its own once this returns true).
#include "src/data/data_booking.h"

#include <cstdint>
#include <functional>
#include <string>

namespace swish {

// Pays `price` gems (a negative price counts as 0) with the ledger reason and note, then runs
// `grant`; commits only when both succeed. False: nothing changed (too few gems, no database, a
// failed write).
bool PayAndGrant(int32_t price, BookingEventType reason, const std::string& note, const std::function<bool()>& grant,
                 const char* caller);
// The same without a payment: `grant` (which may write its own ledger row) in one transaction.
bool GrantInOne(const std::function<bool()>& grant, const char* caller);

}  // namespace swish
