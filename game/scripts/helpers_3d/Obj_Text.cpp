/*
 * Turns script-side text files into plain byte strings and takes them apart field by field.
 * ReadLines copies a whole file into a vector, and callers then shorten a line with Cut and read
 * the field at its front. None of the parsing helpers reports an error: a missing space or number
 * gives an unchanged line, an empty string, false or 0.
 */
#include "Names.h"
#include "Facade.h"

#include "Obj_Text.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace helpers3d {

namespace {
// Byte positions in script strings start at 1. Copying bytes rather than characters keeps
// multi-byte names intact.
std::string TextOf(const Value& text) {
    std::string out;
    const int n = bi::string_byte_length(text).Int();
    out.reserve(size_t(n > 0 ? n : 0));
    for (int i = 1; i <= n; ++i) out.push_back(static_cast<char>(bi::string_byte_at({text, i}).Int()));
    return out;
}
bool Digit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }
}  // namespace

bool ReadLines(const Value& file, std::vector<std::string>& lines) {
    const Value f = bi::file_text_open_read(file);
    if (f == -1) return false;
    while (!bi::file_text_eof(f).Truthy()) {
        // Reading the string stops at the line end; without the readln after it the loop would
        // never move on. Lines are appended, so the caller's vector should start empty.
        lines.push_back(TextOf(bi::file_text_read_string(f)));
        bi::file_text_readln(f);
    }
    bi::file_text_close(f);
    return true;
}

bool Begins(const std::string& line, const char* keyword) { return line.compare(0, std::strlen(keyword), keyword) == 0; }

void Cut(std::string& line) {
    const size_t space = line.find(' ');
    if (space != std::string::npos) line.erase(0, space + 1);
}

std::string MiddleField(const std::string& line) {
    const size_t space = line.find(' ');
    return space == std::string::npos ? std::string() : line.substr(0, space + 1);
}

// Decimal forms only: an optional sign, digits with an optional fraction, an optional exponent.
bool LeadingNumber(const std::string& text, double* out) {
    // The extent is scanned by hand because strtod alone would also accept hexadecimal, "inf" and
    // "nan". "-1.5e2x" gives -150, "1e" gives 1, and "." or a leading space gives false.
    size_t i = 0, digits = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    for (; i < text.size() && Digit(text[i]); ++i) ++digits;
    if (i < text.size() && text[i] == '.')
        for (++i; i < text.size() && Digit(text[i]); ++i) ++digits;
    if (digits == 0) return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        if (j < text.size() && Digit(text[j])) {
            while (j < text.size() && Digit(text[j])) ++j;
            i = j;
        }
    }
    *out = std::strtod(text.substr(0, i).c_str(), nullptr);
    return true;
}

double NumberOr0(const std::string& text) {
    double d = 0;
    return LeadingNumber(text, &d) ? d : 0;
}

}  // namespace helpers3d
