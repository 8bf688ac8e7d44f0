// A small object that draws one text element in its Draw event, as game code does: the element
// of its text and unique id, drawn at its position (with its typist, if any) as many times a
// frame as it is told. It keeps what the last draw returned.
#include "Names.h"
#include "Test_Object_Names.h"
#include "scripts/richtext/Richtext_Support.h"
#include "Facade.h"

TXL_EVENT(obj_richtext_probe, Create_0)
{
    L(1); self[v::rtp_text] = "";
    L(2); self[v::rtp_id] = Value();
    L(3); self[v::rtp_typist] = Value();
    L(4); self[v::rtp_draws] = 1;
    L(5); self[v::rtp_result] = Value();
}

TXL_EVENT(obj_richtext_probe, Draw_0)
{
    L(1); for (int i = 0; i < self[v::rtp_draws]; ++i) {
        L(2); Value element = scr::zuduraze({self[v::rtp_text], self[v::rtp_id]});
        L(3); self[v::rtp_result] = rt::Call(rt::Obj(element)[v::draw], rt::Obj(element), {self.x, self.y, self[v::rtp_typist]});
    }
}
