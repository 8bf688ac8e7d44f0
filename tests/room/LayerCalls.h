// The layer built-ins called by name as compiled code calls them: the result, its number, and
// what the call wrote to the console.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "BuiltinCalls.h"
#include "CaptureConsole.h"

struct LayerCalls {
    Val Call(const char* name, std::vector<Val> args = {}) { return ::Call(name, std::move(args)); }
    double Number(const char* name, std::vector<Val> args = {}) {
        Val result = Call(name, std::move(args));
        return RValue_ToReal(&result.v);
    }
    std::string Warning(const char* name, std::vector<Val> args) {
        ConsoleCapture capture;
        Call(name, std::move(args));
        return capture.Text();
    }
};
