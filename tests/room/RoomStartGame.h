// The room-start game: its events and creation code append what ran to one log.
#pragma once

#include <string>
#include <vector>

std::vector<std::string>& StartLog();
