// Until the language support lands: no locale is known, so the name is empty.
#include "Language_Main.h"

const char* OS_GetLanguage() { return ""; }
