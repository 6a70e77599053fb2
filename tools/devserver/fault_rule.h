#pragma once
// Fault knobs written as text, for the program's options and its loopback control route:
//
//   ROUTE:KEY[=VALUE],KEY[=VALUE],...
//
// Web routes (the last path segment, "login", "serverlist"):
//   status=N        answer with this HTTP status
//   set.KEY=JSON    put KEY with this JSON value in the reply ("set.ret=3", "set.ver=\"9.0\"")
//   drop=K1+K2      leave these keys out of the reply
//   delay=S         answer S seconds later
//   times=N         only the next N requests (default: all)
//   close           close the connection without an answer
//   hold            answer only once the server releases its held requests
//   badRowTime      the middle row of a rank reply carries a time that is no date
//   body=TEXT       answer with these bytes instead (the rest of the rule, commas included)
// Game routes ("Login.Signin", "Login.Time"): ret=N, delay=S, times=N, and the flags withhold,
// twice, unknownId, outOfOrder, merge, split, badHeader, lengthMismatch, closeMidFrame.
#include "tools/devserver/dev_server.h"

#include <string>
#include <string_view>

namespace swish::devserver {

// False (with the reason) for a rule that does not parse.
bool ParseHttpKnob(std::string_view rule, std::string& route, HttpKnob& knob, std::string* error);
bool ParseGameKnob(std::string_view rule, std::string& route, GameKnob& knob, std::string* error);

}  // namespace swish::devserver
