// Plain calls over two libraries: the display mode (vidmode's display_set_all) and the
// window-command extension, whose functions all read one shared byte buffer: its address and
// the number of bytes prepared, the window handle as an unsigned 64-bit integer, a command or a
// parameter as a signed 32-bit integer, a flag as one byte. With a library missing every call
// answers 0.
#include "Names.h"
#include "scripts/Script_Asset.h"
#include "Facade.h"

namespace {
// The runtime's buffer kinds and types.
constexpr int kBufferGrow = 1;
constexpr int kBufferS32 = 6;
constexpr int kBufferBool = 10;
constexpr int kBufferU64 = 12;
constexpr int kSeekStart = 0;

void WriteHandle(const Value& buffer) { bi::buffer_write({buffer, kBufferU64, bi::int64(bi::window_handle())}); }
// The calls whose buffer is the handle and one command: 12 bytes.
Value HandleAndCommand(const txl::ExtensionCall& raw, const Value& command) {
    Value buffer = scr::window_command_hook_prepare_buffer(12);
    WriteHandle(buffer);
    bi::buffer_write({buffer, kBufferS32, command});
    return raw({bi::buffer_get_address(buffer), 12});
}
}  // namespace

// ---- Display mode: 0 leaves a part of the mode as it is; flag 2 only tests the mode --------

TXL_SCRIPT(display_test_all) {
    L(1); return ext::display_set_all({argument[0], argument[1], argument[2], argument[3], 2});
}
TXL_SCRIPT_ASSET(display_test_all, display_test_all)

TXL_SCRIPT(display_set_size) {
    L(1); return ext::display_set_all({argument[0], argument[1], 0, 0, 0});
}
TXL_SCRIPT_ASSET(display_set_size, display_set_size)

TXL_SCRIPT(display_set_colordepth) {
    L(1); return ext::display_set_all({0, 0, 0, argument[0], 0});
}
TXL_SCRIPT_ASSET(display_set_colordepth, display_set_colordepth)

TXL_SCRIPT(display_set_frequency) {
    L(1); return ext::display_set_all({0, 0, argument[0], 0, 0});
}
TXL_SCRIPT_ASSET(display_set_frequency, display_set_frequency)

// ---- The shared buffer ------------------------------------------------------------------------

// Made on first use with exactly the size asked for; grows when a call needs more, never shrinks.
TXL_SCRIPT(window_command_hook_prepare_buffer) {
    L(1); Value size = argument[0];
    L(2); Value buffer = G[v::__window_command_hook_buffer];
    L(3); if (bi::is_undefined(buffer)) {
              buffer = bi::buffer_create({size, kBufferGrow, 1});
              G[v::__window_command_hook_buffer] = buffer;
          } else if (bi::buffer_get_size(buffer) < size) {
              bi::buffer_resize({buffer, size});
          }
    L(4); bi::buffer_seek({buffer, kSeekStart, 0});
    L(5); return buffer;
}
TXL_SCRIPT_ASSET(window_command_hook_prepare_buffer, window_command_hook_prepare_buffer)

TXL_SCRIPT(window_command_hook_init) { return Value(); }
TXL_SCRIPT_ASSET(window_command_hook_init, window_command_hook_init)

// ---- Window commands --------------------------------------------------------------------------

TXL_SCRIPT(window_command_hook) { L(1); return HandleAndCommand(ext::window_command_hook_raw, argument[0]); }
TXL_SCRIPT_ASSET(window_command_hook, window_command_hook)

TXL_SCRIPT(window_command_unhook) { L(1); return HandleAndCommand(ext::window_command_unhook_raw, argument[0]); }
TXL_SCRIPT_ASSET(window_command_unhook, window_command_unhook)

TXL_SCRIPT(window_command_check) {
    L(1); Value buffer = scr::window_command_hook_prepare_buffer(4);
    L(2); bi::buffer_write({buffer, kBufferS32, argument[0]});
    L(3); return ext::window_command_check_raw({bi::buffer_get_address(buffer), 4});
}
TXL_SCRIPT_ASSET(window_command_check, window_command_check)

// The parameter is optional: a flag byte says whether it follows. The size sent is 17 either way.
TXL_SCRIPT(window_command_run) {
    L(1); Value buffer = scr::window_command_hook_prepare_buffer(17);
    L(2); WriteHandle(buffer);
    L(3); bi::buffer_write({buffer, kBufferS32, argument[0]});
    L(4); if (argument.count() >= 2) {
              bi::buffer_write({buffer, kBufferBool, true});
              bi::buffer_write({buffer, kBufferS32, argument[1]});
          } else {
              bi::buffer_write({buffer, kBufferBool, false});
          }
    L(5); return ext::window_command_run_raw({bi::buffer_get_address(buffer), 17});
}
TXL_SCRIPT_ASSET(window_command_run, window_command_run)

TXL_SCRIPT(window_command_get_active) { L(1); return HandleAndCommand(ext::window_command_get_active_raw, argument[0]); }
TXL_SCRIPT_ASSET(window_command_get_active, window_command_get_active)

TXL_SCRIPT(window_command_set_active) {
    L(1); Value buffer = scr::window_command_hook_prepare_buffer(13);
    L(2); WriteHandle(buffer);
    L(3); bi::buffer_write({buffer, kBufferS32, argument[0]});
    L(4); bi::buffer_write({buffer, kBufferBool, argument[1]});
    L(5); return ext::window_command_set_active_raw({bi::buffer_get_address(buffer), 13});
}
TXL_SCRIPT_ASSET(window_command_set_active, window_command_set_active)

TXL_SCRIPT(window_get_background_redraw) {
    L(1); Value buffer = scr::window_command_hook_prepare_buffer(1);
    L(2); return ext::window_get_background_redraw_raw({bi::buffer_get_address(buffer), 1});
}
TXL_SCRIPT_ASSET(window_get_background_redraw, window_get_background_redraw)

// The handle and one flag: the setters of the window's properties.
#define TXL_WINDOW_FLAG_SETTER(name)                                              \
    TXL_SCRIPT(name) {                                                            \
        L(1); Value buffer = scr::window_command_hook_prepare_buffer(9);         \
        L(2); WriteHandle(buffer);                                                \
        L(3); bi::buffer_write({buffer, kBufferBool, argument[0]});               \
        L(4); return ext::name##_raw({bi::buffer_get_address(buffer), 9});         \
    }                                                                             \
    TXL_SCRIPT_ASSET(name, name)

// The handle alone: the getters.
#define TXL_WINDOW_GETTER(name)                                                   \
    TXL_SCRIPT(name) {                                                            \
        L(1); Value buffer = scr::window_command_hook_prepare_buffer(8);         \
        L(2); WriteHandle(buffer);                                                \
        L(3); return ext::name##_raw({bi::buffer_get_address(buffer), 8});         \
    }                                                                             \
    TXL_SCRIPT_ASSET(name, name)

TXL_WINDOW_FLAG_SETTER(window_set_background_redraw)
TXL_WINDOW_GETTER(window_get_topmost)
TXL_WINDOW_FLAG_SETTER(window_set_topmost)
TXL_WINDOW_GETTER(window_get_taskbar_button_visible)
TXL_WINDOW_FLAG_SETTER(window_set_taskbar_button_visible)
TXL_WINDOW_FLAG_SETTER(window_set_visible_w)
