// Fixtures that initialise the memory manager with its size classes on or off (they are off by
// default in sanitizer builds, so that the sanitizer sees every block).
#pragma once

#include <gtest/gtest.h>

#include "MemoryManager.h"

template <bool On>
class SizeClassFixture : public ::testing::Test {
protected:
    void SetUp() override {
        MemoryManager_Init();
        m_was = MemoryManager_SizeClassesOn();
        MemoryManager_UseSizeClasses(On);
    }
    void TearDown() override { MemoryManager_UseSizeClasses(m_was); }
    bool m_was = false;
};

using SizeClasses = SizeClassFixture<true>;
using Headered = SizeClassFixture<false>;
