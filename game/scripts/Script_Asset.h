// Global bodies of script assets. The runner runs each body listed in the data file's global
// scripts once while the game is prepared, with the global object as self and other.
#pragma once

#include "Facade.h"

// TXL_GLOBAL_BODY(name) { ... }: defines txl_GlobalScript_<name> (a generated start-up body,
// named by its number, or an asset's body), with self, other and argument in scope.
#define TXL_GLOBAL_BODY(name)                                                                              \
    static txl::Value txl_global_##name(txl::Instance self, txl::Instance other, txl::ScriptArguments argument); \
    RValue* txl_GlobalScript_##name(QBObjectBase* self_object, QBObjectBase* other_object, RValue* result,  \
                                    int argc, RValue** args) {                                              \
        return txl::RunScript("txl_GlobalScript_" #name, self_object, other_object, result, argc, args,      \
                              &txl_global_##name);                                                          \
    }                                                                                                       \
    static const txl::Registration txl_global_registration_##name{                                          \
        "txl_GlobalScript_" #name, reinterpret_cast<void (*)()>(&txl_GlobalScript_##name)};                 \
    static txl::Value txl_global_##name([[maybe_unused]] txl::Instance self, [[maybe_unused]] txl::Instance other, \
                                        [[maybe_unused]] txl::ScriptArguments argument)

// TXL_SCRIPT_ASSET(asset, function): the body of a script asset that declares one function: it
// makes the function callable by name, as a method value bound to the global object stored in
// the global variable named after the function. One line beside the function's TXL_SCRIPT.
#define TXL_SCRIPT_ASSET(asset, function)                                     \
    static txl::VariableName txl_asset_name_##asset{#function};                \
    TXL_GLOBAL_BODY(asset) {                                                   \
        self[txl_asset_name_##asset] = txl::Method(&txl_Script_##function, self); \
        return Value();                                                        \
    }
