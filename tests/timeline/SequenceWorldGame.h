// The sequence game: a listener object logs each broadcast message it hears.
#pragma once

#include <string>
#include <vector>

std::vector<std::string>& HeardMessages();
