// The player scenes' power change made inside a step, as the items and the hurt make one (the
// rest of that step is drawn, under the saved frame's cover): at its alarm 0 a change from the
// form global.powerup holds to the cape form, and the maker goes.
#include "Names.h"
#include "Test_Object_Names.h"
#include "Facade.h"

TXL_EVENT(obj_change_maker, Alarm_0) {
    L(1); const Value change = scr::instance_create({0, 0, obj::obj_player_transform});
          txl::Of(change)[v::oldpowerup] = G[v::powerup];
          txl::Of(change)[v::newpowerup] = 3;
    L(2); bi::instance_destroy();
}
