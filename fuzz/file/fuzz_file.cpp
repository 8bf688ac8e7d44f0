/*
 * Feeds one input to a text or score loader: the first byte modulo 3 picks INI, CSV or high
 * scores, and the rest is the body.
 */
#include <cstddef>
#include <cstdint>
#include <string>

#include "Console.h"
#include "Function_Csv.h"
#include "Function_DS.h"
#include "Function_HighScore.h"
#include "Function_Ini.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_DebugConsole = g_NullConsole;
    g_ErrorConsole = g_NullConsole;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > (1u << 16)) return 0;
    const uint8_t* body = data + 1;
    const size_t length = size - 1;
    switch (data[0] % 3) {
        case 0: {
            // What was read is written back and read again without harm.
            IniFile ini;
            // c_str() ends the text at the first zero byte; the other two cases pass a length.
            ini.OpenFromString(std::string(reinterpret_cast<const char*>(body), length).c_str());
            IniFile again;
            again.OpenFromString(ini.Save().c_str());
            break;
        }
        case 1:
            CSV_ParseToGrid(reinterpret_cast<const char*>(body), length);
            // Frees the grids before the next input, so they cannot pile up over a run.
            DS_FreeAllGrids();
            break;
        default:
            HighScore_LoadFromMemory(body, length);
            break;
    }
    return 0;
}
