// Reading the model and material text files: their lines as plain text, the fixed-position line
// kinds, cutting fields at spaces, and the number at the start of a field.
#pragma once

#include "Facade.h"

#include <string>
#include <vector>

namespace helpers3d {

// Every line of a text file without its line end; false when the file cannot be opened.
bool ReadLines(const Value& file, std::vector<std::string>& lines);

bool Begins(const std::string& line, const char* keyword);

// Deletes everything up to and including the first space (nothing when there is none).
void Cut(std::string& line);
// From the start up to and including the first space; "" when there is no space.
std::string MiddleField(const std::string& line);

// The number the text starts with; false when it starts with none.
bool LeadingNumber(const std::string& text, double* out);
// The same, 0 for a text that starts with no number.
double NumberOr0(const std::string& text);

}  // namespace helpers3d
