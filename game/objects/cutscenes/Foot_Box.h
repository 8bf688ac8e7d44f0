// The scene box some hero doubles open with its corner at the middle of the view's bottom edge
// (not centred above it as the actors' boxes are), the view read from the controller's globals.
#pragma once

#include "scripts/dialogue/Conversation_Open.h"

namespace cutscenes {

inline Value OpenFootBox(txl::Instance self, const conversation::Conversation& pages) {
    const conversation::View view = conversation::GlobalView();
    return conversation::Open(self, obj::obj_dialog_scene, view.x + view.w / 2, view.y + view.h, pages);
}

}  // namespace cutscenes
