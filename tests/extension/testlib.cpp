// A native extension library for the tests: one export per call shape the runner must produce,
// the initialisation entry that keeps the runner interface table, and exports that call slots of it.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {

void* s_table[100];
uint64_t s_tableSize = 0;
int s_initialised = 0;
int s_registered = 0;
std::string s_text;

const char* Keep(std::string text) {
    s_text = std::move(text);
    return s_text.c_str();
}

std::string Show(double d) {
    char text[64];
    std::snprintf(text, sizeof text, "%g", d);
    return text;
}

std::string Show(const char* s) {
    if (!s) return "null";
    std::string quoted = "'";
    quoted += s;
    quoted += '\'';
    return quoted;
}

template <typename... A>
std::string Join(A... a) {
    std::string out;
    ((out += out.empty() ? "" : ",", out += Show(a)), ...);
    return out;
}

}  // namespace

EXPORT void QBExtensionInitialise(const void* table, uint64_t size) {
    std::memcpy(s_table, table, sizeof s_table);
    s_tableSize = size;
    ++s_initialised;
}

// The call shapes: numbers and texts in every position up to four, numbers from five to sixteen.
EXPORT double t_none() { return 42; }
EXPORT const char* t_none_text() { return "none"; }
EXPORT double t_n(double a) { return a * 2; }
EXPORT const char* t_s(const char* a) { return Keep(Join(a)); }
EXPORT const char* t_ns(double a, const char* b) { return Keep(Join(a, b)); }
EXPORT const char* t_sn(const char* a, double b) { return Keep(Join(a, b)); }
EXPORT double t_nn(double a, double b) { return a - b; }
EXPORT const char* t_snsn(const char* a, double b, const char* c, double d) { return Keep(Join(a, b, c, d)); }
EXPORT const char* t_nsns(double a, const char* b, double c, const char* d) { return Keep(Join(a, b, c, d)); }
EXPORT double t_nnns(double a, double b, double c, const char* d) { return a + b + c + (d ? double(std::strlen(d)) : -1); }
EXPORT double t_n5(double a, double b, double c, double d, double e) { return a + 10 * b + 100 * c + 1000 * d + 10000 * e; }
EXPORT const char* t_n16(double a0, double a1, double a2, double a3, double a4, double a5, double a6, double a7, double a8,
                         double a9, double a10, double a11, double a12, double a13, double a14, double a15) {
    return Keep(Join(a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15));
}
EXPORT const char* t_null_text() { return nullptr; }

// What the library saw of the table.
EXPORT double t_table_size() { return double(s_tableSize); }
EXPORT double t_initialised() { return s_initialised; }
EXPORT double t_slot_is_null(double n) { return s_table[int(n)] == nullptr ? 1 : 0; }
EXPORT double t_word_at(double n) { return *static_cast<int32_t*>(s_table[int(n)]); }
// Slot 1: output on the run console.
EXPORT double t_print(const char* text) {
    reinterpret_cast<void (*)(const char*, ...)>(s_table[1])("lib says %s\n", text);
    return 1;
}
// Slot 65: base64 into an output of the given size.
EXPORT const char* t_base64(const char* text, double outSize) {
    char out[64] = {};
    const bool ok = reinterpret_cast<bool (*)(const void*, int32_t, char*, int32_t)>(s_table[65])(
        text, int32_t(std::strlen(text)), out, int32_t(outSize));
    return Keep(ok ? out : "false");
}
// Slot 96: an option read as a number; slot 99: a package's version.
EXPORT double t_option_real(const char* package, const char* option) {
    return reinterpret_cast<double (*)(const char*, const char*)>(s_table[96])(package, option);
}
EXPORT const char* t_version(const char* package) {
    return Keep(reinterpret_cast<const char* (*)(const char*)>(s_table[99])(package));
}
// Slots 41 to 44: a lock of the library's own.
EXPORT double t_mutex() {
    void* m = reinterpret_cast<void* (*)(const char*)>(s_table[41])("testlib");
    reinterpret_cast<void (*)(void*)>(s_table[43])(m);
    reinterpret_cast<void (*)(void*)>(s_table[44])(m);
    reinterpret_cast<void (*)(void*)>(s_table[42])(m);
    return m ? 1 : 0;
}

// Called at once on definition with the four callbacks.
EXPORT void t_RegisterCallbacks(void* a, void* b, void* c, void* d) { s_registered += a && b && c && d; }
EXPORT double t_registered() { return s_registered; }

// The pre-graphics export of the options file.
EXPORT void PreGraphicsInitialisation(const char* text) { s_text = std::string("pre:") + (text ? text : ""); }
EXPORT const char* t_last_text() { return s_text.c_str(); }
