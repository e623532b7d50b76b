// The fixtures of the door's unit tests on the scripted machine: the state
// every test, and every case of a table (StartCase), starts from.
#pragma once

#include <gtest/gtest.h>

#include "doorkit/session.h"
#include "platform/platform.h"
#include "platform/scripted/scripted.h"

// A fresh DoorSession on a freshly reset scripted machine.
class DoorTest : public ::testing::Test {
 protected:
  void SetUp() override { StartCase(); }
  virtual void StartCase() {
    doorSession = DoorSession{};
    scripted::Reset();
  }
};

// The same for the tests that open the port: no run-error hook is left from
// an earlier case's open port, before the test or after it.
class OpenPortTest : public DoorTest {
 protected:
  void StartCase() override {
    DoorTest::StartCase();
    SetRunErrorHook(nullptr);
  }
  void TearDown() override { SetRunErrorHook(nullptr); }
};
