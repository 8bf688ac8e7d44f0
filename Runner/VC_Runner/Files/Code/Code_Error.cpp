#include "Code_Error.h"

#include <cstdarg>
#include <cstdio>

void Error_Report(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list sizing;
    va_copy(sizing, args);
    int n = std::vsnprintf(nullptr, 0, format, sizing);
    va_end(sizing);
    std::string message(n > 0 ? static_cast<size_t>(n) : 0, '\0');
    if (n > 0) std::vsnprintf(message.data(), message.size() + 1, format, args);
    va_end(args);
    throw QBTXLException(std::move(message));
}

void Error_ReportText(const char* text) { Error_Report("%s", text ? text : ""); }
