// legendes-server: the local stand-in for the game server (accounts, rooms, relay, packs).
//   legendes-server --port=8787 [--db=legendes-server.db] [--packs=<dir>] [--game-page=<url>]
//                   [--rate=<logins a minute>] [--queue-timeout=<s>] [--hello-timeout=<s>] [--test]
// It listens on 127.0.0.1 only. --test opens the fault switches and control endpoints.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "server/server.h"

namespace {
// Matches only an argument that begins with the name and "=", and copies whatever follows, even
// nothing: "--db=" gives an empty string. out is left alone on a mismatch, so main can try one
// name after another.
bool take(const std::string& arg, const char* name, std::string& out) {
  std::string prefix = std::string(name) + "=";
  if (arg.rfind(prefix, 0) != 0) return false;
  out = arg.substr(prefix.size());
  return true;
}
// The whole string must be one decimal number from lo to hi. "80x" is refused because strtol stops
// at the x, and an empty string is tested apart because strtol reads it as 0. out is written only
// on success.
bool to_int(const std::string& s, int lo, int hi, int& out) {
  char* end = nullptr;
  long v = std::strtol(s.c_str(), &end, 10);
  if (s.empty() || *end || v < lo || v > hi) return false;
  out = int(v);
  return true;
}
}  // namespace

int main(int argc, char** argv) {
  stand_in::Config cfg;
  cfg.db_path = "legendes-server.db";
  bool have_port = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i], v;
    bool ok = true;
    if (take(a, "--port", v)) {
      ok = to_int(v, 0, 65535, cfg.port);
      // The port has no default, so leaving it out ends in the usage message. 0 counts as given:
      // the system then picks a free port and run_server prints it.
      have_port = ok;
    } else if (take(a, "--db", v)) {
      cfg.db_path = v;
    } else if (take(a, "--packs", v)) {
      cfg.packs_dir = v;
    } else if (take(a, "--game-page", v)) {
      ok = v.rfind("http://", 0) == 0 || v.rfind("https://", 0) == 0;
      cfg.game_page = v;
    } else if (take(a, "--rate", v)) {
      ok = to_int(v, 1, 1000000, cfg.rate_per_minute);
    } else if (take(a, "--queue-timeout", v)) {
      ok = to_int(v, 1, 3600, cfg.queue_timeout_s);
    } else if (take(a, "--hello-timeout", v)) {
      ok = to_int(v, 1, 600, cfg.hello_timeout_s);
    } else if (a == "--test") {
      cfg.test_mode = true;
    } else {
      ok = false;
    }
    if (!ok) {
      std::fprintf(stderr, "[server] argument refusé : %s\n", a.c_str());
      return 2;
    }
  }
  if (!have_port) {
    std::fprintf(stderr, "usage : legendes-server --port=<n> [--db=<fichier>] [--packs=<dossier>] [--test]\n");
    return 2;
  }
  return stand_in::run_server(cfg);
}
