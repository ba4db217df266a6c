// Every test of a program that includes this reads each interface text as its key in angle
// brackets, so that a text built from the wrong key fails the test that checks it (the unit-test
// data trees carry no text table, where every key would read the same "???").
#pragma once

#include <gtest/gtest.h>

#include "world/interface_text.h"

namespace velmora::test {

class KeyTexts : public ::testing::Environment {
  public:
    void SetUp() override { SetInterfaceTextLookup(KeyAsText); }
    void TearDown() override { SetInterfaceTextLookup(nullptr); }
};

// Registered once per program, however many files include this.
inline ::testing::Environment* const kKeyTexts = ::testing::AddGlobalTestEnvironment(new KeyTexts);

}  // namespace velmora::test
