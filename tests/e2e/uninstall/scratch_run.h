// A test of end-to-end runs that starts and ends on a system without the
// product, with a scratch folder of its own for logs and working folders.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "e2e_support.h"
#include "installation.h"

namespace e2e {

class ScratchRun : public ::testing::Test {
 protected:
  void SetUp() override {
    Installation::Clean();
    scratch_ = MakeScratchFolder("uninstall run");
    ASSERT_FALSE(scratch_.empty());
  }
  void TearDown() override {
    Installation::Clean();
    RemoveTree(scratch_);
  }

  std::string scratch_;
};

}  // namespace e2e
