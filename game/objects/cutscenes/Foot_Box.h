// The scene box some hero doubles open at the foot of the view. Their numbers put the box's corner
// on the view's bottom edge, where the whole box would lie below the view and its pages could not
// be read; it opens where the other scene boxes do, low in the middle of the view, the view read
// from the controller's globals.
#pragma once

#include "scripts/dialogue/Conversation_Open.h"

namespace cutscenes {

inline Value OpenFootBox(txl::Instance self, const conversation::Conversation& pages) {
    const conversation::View view = conversation::GlobalView();
    return conversation::Open(self, obj::obj_dialog_scene, conversation::BoxX(view), conversation::BoxY(view), pages);
}

}  // namespace cutscenes
