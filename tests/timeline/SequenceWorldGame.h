// The sequence game: a listener object logs each broadcast message it hears; the actors of an
// instance track log their Draw events.
#pragma once

#include <string>
#include <vector>

std::vector<std::string>& HeardMessages();
std::vector<std::string>& DrawnActors();
