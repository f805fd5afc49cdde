#pragma once
// The stand-in's transport: HTTP/1.1 and WebSocket on one loopback port, in one thread.
#include <memory>

#include "server/api.h"

namespace stand_in {

// Binds 127.0.0.1:<cfg.port> (0 picks a free port, written back into cfg) and serves until
// SIGINT or SIGTERM. Returns the exit code.
int run_server(Config& cfg);

}  // namespace stand_in
