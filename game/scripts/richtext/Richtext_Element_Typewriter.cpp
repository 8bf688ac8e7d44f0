// The fourteen method names of the old typewriter interface: each ends in the one deprecation
// error that points to the typist, and changes nothing.
#include "Names.h"
#include "Richtext_Element.h"
#include "Richtext_Element_Queries.h"
#include "Richtext_Support.h"
#include "Facade.h"

using rt::Instance;

// One function serves all the names, so it cannot tell which of them was called; it reads neither
// self nor its arguments.
TXL_SCRIPT(__zuduraze_element_typewriter_deprecated) {
    L(1); scr::__zuduraze_error(
        ".typewriter_*() methods have been deprecated\n"
        "It is recommend you move to the new \"typist\" system\n"
        "Please visit https://tolvane.invalid/zuduraze/typists\n"
        " \n"
        "(Set ZUDURAZE_WARNING_LEGACY_TYPEWRITER to <false> to turn off this warning)");
    // The caller gets undefined instead of the element, so a further method chained onto the call
    // has nothing to act on.
    return Value();
}

void rt::BindElementTypewriterMethods(Instance statics) {
    const char* const names[] = {"typewriter_off",        "typewriter_reset",      "typewriter_in",
                                 "typewriter_out",        "typewriter_skip",       "typewriter_sound",
                                 "typewriter_sound_per_char", "typewriter_function", "typewriter_pause",
                                 "typewriter_unpause",    "typewriter_ease",       "get_typewriter_state",
                                 "get_typewriter_paused", "get_typewriter_pos"};
    // The names all share this one script, so retiring another method takes only a new entry in
    // the list, while a name left out of it never reaches the error.
    for (const char* name : names) rt::StaticSet(statics, name, rt::MethodUnbound(&txl_Script___zuduraze_element_typewriter_deprecated));
}
