#pragma once
// A test suite sharing one stand-in: started before its first test with Suite::args(), stopped
// after its last; every test starts with the fault switches off.
#include <gtest/gtest.h>

#include "stand_in.h"

namespace test_server {

template <class Suite>
class ServerSuite : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { server = new StandIn(Suite::args()); }
  static void TearDownTestSuite() {
    delete server;
    server = nullptr;
  }
  void SetUp() override {
    ASSERT_TRUE(server->running());
    server->fault({{"reset", true}});
  }
  static inline StandIn* server = nullptr;
};

}  // namespace test_server
