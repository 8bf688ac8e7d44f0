#define TXL_NAMES_DEFINE  // the one file that defines this game's names
#include "RoomStartGame.h"

#include "Facade.h"
#include "Object_Class.h"

std::vector<std::string>& StartLog() {
    static std::vector<std::string> log;
    return log;
}

namespace {
void Note(const char* what, txl::Instance self) {
    CInstance* instance = self.AsInstance();
    StartLog().push_back(std::string(what) + " " + std::to_string(instance ? instance->m_id : -1));
}
}  // namespace

TXL_EVENT(obj_placed, PreCreate_0) { Note("pre", self); }
// Creation code of the first placed instance sees its own Create event's work, and every placed
// instance already exists when the first Create runs.
TXL_EVENT(obj_placed, Create_0) {
    Note("create", self);
    StartLog().push_back("count " + std::to_string(Instance_Count()));
}
TXL_EVENT(obj_placed, Other_2) { Note("game start", self); }
TXL_EVENT(obj_placed, Other_4) { Note("room start", self); }
TXL_EVENT(obj_placed, CleanUp_0) { Note("clean up", self); }
// Code entries that are no object's events: instance and room creation code.
TXL_EVENT(code, Instance_0) { Note("creation code", self); }
TXL_EVENT(code, PreInstance_0) { Note("pre-creation code", self); }
TXL_EVENT(code, Room_0) {
    (void)self;
    StartLog().push_back("room code " + std::to_string(Instance_Count()));
}
