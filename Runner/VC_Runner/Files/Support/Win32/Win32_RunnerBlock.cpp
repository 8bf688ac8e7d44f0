// The shared runner block: 56 bytes that a game shares with the games it starts, so that the
// window and display state carry over and the first game knows which thread to wait for. An
// inheritable anonymous shared-memory file; the child finds its descriptor in the environment.
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Console.h"
#include "Win32_Support.h"

namespace {

constexpr int32_t kDefaultBlock[kRunnerBlockWords] = {640, 480, 640, 480, -1, -1, -1, -1, 1, 0, 0, 0, 0, 0};

RunnerBlockState g_Block;
int32_t g_OwnBlock[kRunnerBlockWords];

void UseOwnMemory() {
    std::memcpy(g_OwnBlock, kDefaultBlock, sizeof g_OwnBlock);
    g_Block.words = g_OwnBlock;
    g_Block.shared = false;
}

int32_t* MapBlock(int fd) {
    void* view = mmap(nullptr, kRunnerBlockBytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    return view == MAP_FAILED ? nullptr : static_cast<int32_t*>(view);
}

}  // namespace

const RunnerBlockState& RunnerBlock() { return g_Block; }

bool RunnerBlock_Init() {
    RunnerBlock_Release();
    g_Block.creator = true;
    if (const char* inherited = std::getenv(kRunnerBlockVariable)) {
        char* end = nullptr;
        errno = 0;
        unsigned long long handle = std::strlen(inherited) <= 31 ? std::strtoull(inherited, &end, 16) : 0;
        int32_t* view = nullptr;
        if (end && end != inherited && *end == 0 && errno == 0 && handle <= 0x7FFFFFFF) view = MapBlock(int(handle));
        if (!view) {
            Console_Output("Unable to map inherited SharedRunnerBlock (error %u)!\n", unsigned(errno));
            return false;
        }
        g_Block.words = view;
        g_Block.handle = int(handle);
        g_Block.shared = true;
        g_Block.creator = false;
        unsetenv(kRunnerBlockVariable);
        return true;
    }
    // No close-on-exec: the games this one starts inherit the descriptor.
    int fd = memfd_create("runner-block", 0);
    if (fd < 0 || ftruncate(fd, kRunnerBlockBytes) != 0) {
        Console_Output("Unable to create file mapping for SharedRunnerBlock (error %u), game_change() will be unavailable\n",
                       unsigned(errno));
        if (fd >= 0) close(fd);
        UseOwnMemory();
        return true;
    }
    int32_t* view = MapBlock(fd);
    if (!view) {
        Console_Output("Unable to map SharedRunnerBlock (error %u), game_change() will be unavailable\n", unsigned(errno));
        close(fd);
        UseOwnMemory();
        return true;
    }
    std::memcpy(view, kDefaultBlock, sizeof kDefaultBlock);
    g_Block.words = view;
    g_Block.handle = fd;
    g_Block.shared = true;
    return true;
}

void RunnerBlock_Publish() {
    if (!g_Block.shared) return;
    char text[32];
    std::snprintf(text, sizeof text, "%llX", static_cast<unsigned long long>(g_Block.handle));
    setenv(kRunnerBlockVariable, text, 1);
}

void RunnerBlock_Unpublish() { unsetenv(kRunnerBlockVariable); }

void RunnerBlock_Release() {
    if (g_Block.shared && g_Block.words) munmap(g_Block.words, kRunnerBlockBytes);
    if (g_Block.handle >= 0) close(g_Block.handle);
    g_Block = RunnerBlockState{};
}
