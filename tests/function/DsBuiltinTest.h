// The data structure family registered afresh for every test, its tables emptied after it.
#pragma once

#include "BuiltinCalls.h"
#include "Function_DS.h"
#include "Function_Library.h"

class DsTest : public BuiltinTest {
protected:
    void SetUp() override {
        BuiltinTest::SetUp();
        InitFunctions_DS();
        DsPrecision = 1e-08;
        DS_SetErrorChecks(true);
    }
    void TearDown() override {
        DS_FreeAll();
        BuiltinTest::TearDown();
    }
};
