// Built-ins called as an instance, and objects and instances with the motion-planning built-ins
// registered and one path to plan into.
#pragma once

#include "ObjectTestSupport.h"

#include "BuiltinCalls.h"
#include "Function_Library.h"
#include "Motion_Grid.h"
#include "Path_Main.h"

class MotionWorld : public ObjectWorld {
protected:
    void SetUp() override {
        ObjectWorld::SetUp();
        Function_FreeTable();
        g_CurrentBuiltin = nullptr;
        MPGrid_RegisterFunctions();
        path = Path_Add();
    }
    void TearDown() override {
        MPGrid_FreeAll();
        Path_FreeAll();
        DS_FreeAll();
        Function_FreeTable();
        ObjectWorld::TearDown();
    }

    int32_t path = -1;
};
