// The user's language from the locale settings of the environment, in the order the C library
// reads them.
#include "Language_Main.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

const char* OS_GetLanguage() {
    static char language[16];
    const char* locale = nullptr;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(name);
        if (v && *v) {
            locale = v;
            break;
        }
    }
    // No locale, or the portable one, reads as English.
    if (!locale || std::strcmp(locale, "C") == 0 || std::strncmp(locale, "C.", 2) == 0 || std::strcmp(locale, "POSIX") == 0)
        return "en";
    size_t n = 0;
    while (n + 1 < sizeof language && std::isalpha(static_cast<unsigned char>(locale[n]))) {
        language[n] = char(std::tolower(static_cast<unsigned char>(locale[n])));
        ++n;
    }
    language[n] = 0;
    return n >= 2 && n <= 3 ? language : "en";
}
