// The string built-ins: length and access by character or byte, search, extraction and
// editing, case mapping and filters, trimming, splitting, joining and iteration. Positions
// count characters from 1.
#pragma once

void InitStringFunctions();
