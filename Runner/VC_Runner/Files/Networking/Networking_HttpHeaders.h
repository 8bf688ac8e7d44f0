// HTTP headers as scripts hand them over and get them back: ds_maps of names and values.
#pragma once

#include <cstdint>

// The header lines "key: value\r\n" of a ds_map, in map order: a new text (MemoryManager_Free),
// empty for no map. With contentLength, a "Content-Length" key (any case) lowers it to its value
// (or sets it when negative) and its line carries that number; with cookie, a "Cookie" key sets it.
char* Http_BuildHeaderText(int32_t map, int32_t* contentLength, int32_t* cookie);
// Adds each "name: value" line of the text to the map (the first of two equal names wins);
// the status line and other lines without ": " are skipped. The text is cut in place.
void Http_ParseHeadersIntoMap(int32_t map, char* text);
