// One script of the game: a script asset's body or a function declared inside one.
#pragma once

#include "Code_Function.h"

#include <cstdint>

class CCode;
struct QBObjectBase;

class CScript {
public:
    CScript() = default;
    virtual ~CScript();
    CScript(const CScript&) = delete;
    CScript& operator=(const CScript&) = delete;

    CCode* m_code = nullptr;  // owned; stays null: every script is bound to its compiled function
    CompiledFunctionEntry* m_native = nullptr;  // set by Script_Prepare
    QBObjectBase* m_static = nullptr;
    int32_t m_codeIndex = 0;  // bit 31: a flag method values copy; bits 0-30: the compiled row
    const char* m_name = nullptr;  // inside the loaded game data
};

inline CCode* CScript_GetCode(CScript* script) { return script->m_code; }
