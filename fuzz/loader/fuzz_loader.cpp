// Both passes of the loader over arbitrary bytes: every input loads or fails with a message.
#include <cstddef>
#include <cstdint>

#include "Code_Function.h"
#include "Console.h"
#include "Game_Load.h"

namespace {
void FuzzLoaderDiscardReport(const char*) {}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_DebugConsole = g_NullConsole;
    g_ErrorConsole = g_NullConsole;
    Game_Services().reportFailure = FuzzLoaderDiscardReport;
    Function_Add("callee", nullptr, 0, false);  // the function the seed games call
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Game_SetFileData(data, size);
    if (Game_FirstPassLoad(Game_FileData(), Game_FileSize())) LoadGameData();
    Game_FreeTables();
    return 0;
}
