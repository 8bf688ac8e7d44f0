// The user's language as the operating system reports it.
#pragma once

// The user default locale's ISO 639 language name (for example "en"), in UTF-8.
const char* OS_GetLanguage();
