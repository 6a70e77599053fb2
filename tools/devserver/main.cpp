// swish_devserver: the development web and game servers on loopback, for one machine only.
//
//   swish_devserver [--host 127.0.0.1] [--web-port 0] [--game-port 0] [--ports-file FILE]
//                   [--min-version 0.0.0] [--switch 1] [--res-dir DIR] [--clock-offset S]
//                   [--http-fault RULE]... [--game-fault RULE]... [--refuse-game]
//                   [--vs-opponents N] [--vs-search-seconds S]
//
// --http-fault and --game-fault turn a fault knob on from the start (RULE: fault_rule.h, e.g.
// "login:status=500,times=2" or "Login.Signin:ret=4"); --refuse-game starts with the game port
// refusing connections. While running, the same goes through the control route
// "http://HOST:WEB/__devserver/fault?http=RULE" (also "game=RULE", "clear", "refuse?on=1",
// "drop"). Restarting on the ports of the last run (--web-port, --game-port) lets a running
// game find the servers again.
//
// --vs-opponents N matches every versus request with N opponents (1 by default; 2 or 3 give the
// perimeter's longer turn orders).
// --vs-search-seconds S: the versus search lasts S seconds (2 by default; above 7 the lobby's
// cancel button shows).
// --clock-offset moves the server clock ("/time", "Login.Time", the league's days) S seconds
// from the machine's (negative: back), to play across a midnight or a season's end.
// --res-dir serves DIR (the packed content with its files.txt) read-only under the game's
// resource base path "/rimcast_shooter_res/streamingassets/".
// Port 0 picks a free port. Once both listen, the ports are printed as one JSON line and, with
// --ports-file, written to FILE (through a temporary file, so a reader never sees half of it).
// Runs until SIGINT or SIGTERM.
#include "tools/devserver/dev_server.h"
#include "tools/devserver/fault_rule.h"
#include "tools/devserver/game_vs.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

namespace {
volatile std::sig_atomic_t gStop = 0;
void OnSignal(int) { gStop = 1; }

int Usage() {
    std::cerr << "usage: swish_devserver [--host H] [--web-port N] [--game-port N] [--ports-file FILE]"
                 " [--min-version V] [--switch 0|1] [--res-dir DIR] [--clock-offset S]"
                 " [--http-fault RULE]... [--game-fault RULE]... [--refuse-game] [--vs-opponents N]"
                 " [--vs-search-seconds S]\n";
    return 2;
}
}  // namespace

int main(int argc, char** argv) {
    swish::devserver::Options opt;
    std::string portsFile;
    std::vector<std::string> httpFaults, gameFaults;
    bool refuseGame = false;
    int vsOpponents = 1;
    double vsSearchSeconds = 2;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        const char* v = nullptr;
        if (a == "--help" || a == "-h") return Usage(), 0;
        if (a == "--refuse-game") {
            refuseGame = true;
            continue;
        }
        if (!(v = next())) return Usage();
        if (a == "--host") opt.host = v;
        else if (a == "--web-port") opt.webPort = std::atoi(v);
        else if (a == "--game-port") opt.gamePort = std::atoi(v);
        else if (a == "--ports-file") portsFile = v;
        else if (a == "--min-version") opt.minVersion = v;
        else if (a == "--switch") opt.gameSwitch = std::string(v) != "0";
        else if (a == "--res-dir") opt.resDir = v;
        else if (a == "--http-fault") httpFaults.push_back(v);
        else if (a == "--game-fault") gameFaults.push_back(v);
        else if (a == "--vs-opponents") vsOpponents = std::atoi(v);
        else if (a == "--vs-search-seconds") vsSearchSeconds = std::atof(v);
        else if (a == "--clock-offset") {
            const int64_t offset = std::atoll(v);
            opt.clock = [offset] {
                return std::chrono::duration_cast<std::chrono::seconds>(
                           std::chrono::system_clock::now().time_since_epoch()).count() + offset;
            };
        }
        else return Usage();
    }
    if (opt.host != "127.0.0.1" && opt.host != "::1" && opt.host != "localhost")
        std::cerr << "swish_devserver: warning: serving on " << opt.host
                  << "; these servers trust any uid and are meant for one machine only\n";

    swish::devserver::DevServer server;
    std::string error;
    if (!server.Start(opt, &error)) {
        std::cerr << "swish_devserver: " << error << "\n";
        return 1;
    }
    // Each rule parsed and set, or the first bad one named.
    auto setAll = [&](const std::vector<std::string>& rules, const char* option, auto knob, auto parse, auto set) {
        for (const auto& rule : rules) {
            std::string route;
            if (!parse(rule, route, knob, &error)) {
                std::cerr << "swish_devserver: " << option << " " << rule << ": " << error << "\n";
                return false;
            }
            (server.*set)(route, knob);
        }
        return true;
    };
    if (!setAll(httpFaults, "--http-fault", swish::devserver::HttpKnob{}, swish::devserver::ParseHttpKnob,
                &swish::devserver::DevServer::SetHttpKnob) ||
        !setAll(gameFaults, "--game-fault", swish::devserver::GameKnob{}, swish::devserver::ParseGameKnob,
                &swish::devserver::DevServer::SetGameKnob))
        return 2;
    if (refuseGame) server.SetGameRefusing(true);
    if (vsOpponents < 1 || vsOpponents > 3) {
        std::cerr << "swish_devserver: --vs-opponents " << vsOpponents << ": give 1, 2 or 3\n";
        return 2;
    }
    swish::devserver::VsSettings(server).opponents.assign(static_cast<std::size_t>(vsOpponents), {});
    swish::devserver::VsSettings(server).matchDelaySeconds = vsSearchSeconds;
    const std::string ports = server.PortsJson();
    if (!portsFile.empty()) {
        const std::filesystem::path tmp = portsFile + ".tmp";
        {
            std::ofstream out(tmp, std::ios::trunc);
            out << ports << "\n";
        }
        std::error_code ec;
        std::filesystem::rename(tmp, portsFile, ec);
        if (ec) {
            std::cerr << "swish_devserver: cannot write " << portsFile << ": " << ec.message() << "\n";
            return 1;
        }
    }
    std::cout << ports << std::endl;

    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    while (!gStop) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    server.Stop();
    if (!portsFile.empty()) std::filesystem::remove(portsFile);
    return 0;
}
