/*
 * Copies a format text to the builder in runs, replacing each valid placeholder by its argument
 * text; with one text "X", "a{0}b{5}" becomes "aXb{5}".
 */
#include "Support_Placeholders.h"

#include <cstring>

namespace {

// The index of the placeholder at p ("{%d}" of an index 0..999), its length in *size; -1 for none.
int PlaceholderAt(const char* p, int* size) {
    const char* q = p + 1;
    if (*q < '0' || *q > '9') return -1;
    int index = 0, digits = 0;
    while (*q >= '0' && *q <= '9' && digits < 3) index = index * 10 + (*q++ - '0'), ++digits;
    // A fourth digit fails the brace test, so "{1000}" is not a placeholder; "{07}" fails for its
    // leading zero, while "{0}" passes.
    if (*q != '}' || (digits > 1 && p[1] == '0')) return -1;
    *size = static_cast<int>(q + 1 - p);
    return index;
}

}  // namespace

void String_FormatPlaceholders(TextBuilder& out, const char* format, const char* const* texts, int count) {
    if (!format) return;
    if (count <= 0) {
        out.Append(format);
        return;
    }
    const char* copied = format;
    for (const char* p = std::strchr(format, '{'); p; p = std::strchr(p, '{')) {
        int size;
        int index = PlaceholderAt(p, &size);
        if (index < 0 || index >= count) {
            // Steps over this brace alone, so "{{0}" still finds the inner placeholder.
            ++p;
            continue;
        }
        out.Append(copied, static_cast<size_t>(p - copied));
        // Append measures its text with strlen, which needs a non-null pointer.
        const char* text = texts[index] ? texts[index] : "";
        out.Append(text);
        p += size;
        copied = p;
    }
    out.Append(copied);
}
