// The tween library's system asset: its start-up body (globals, the tween and property maps, the
// field-name map, a shared tweener for the first room), the access to the shared tweener, the
// lookup of tweens by id, the discarding of parked rooms and the multi-property setter.
#include "Names.h"
#include "scripts/Script_Asset.h"
#include "scripts/tween/Tween_Record.h"
#include "Facade.h"

using namespace ttxs;

// The shared tweener, brought back when deactivated and made when missing.
TXL_SCRIPT(SharedTweener) {
    L(1); if (bi::instance_exists(G[v::TTXS_SharedTweener])) return G[v::TTXS_SharedTweener];
    L(2); bi::instance_activate_object(G[v::TTXS_SharedTweener]);
    L(3); if (bi::instance_exists(G[v::TTXS_SharedTweener])) return G[v::TTXS_SharedTweener];
    L(4); return bi::instance_create_depth({0, 0, 0, obj::obj_SharedTweener});
}

// The record under a tween id; an id the map lacks is reported (undefined silently).
TXL_SCRIPT(TTXS_FetchTween) {
    L(1); Value id = argument[0];
    L(2); scr::SharedTweener();
    L(3); if (bi::ds_map_exists({G[v::TTXS_MAP_TWEEN], id})) return bi::ds_map_find_value({G[v::TTXS_MAP_TWEEN], id});
    L(4); if (bi::is_undefined(id)) return Value();
    L(5); bi::show_error({"!!! INVALID TWEEN ID !!!\r\n\t", false});
    L(6); return Value();
}

// Discards the tweens parked for a persistent room, or for every room given all.
TXL_SCRIPT(TTXS_ClearRoom) {
    L(1); Value room = argument[0];
          Value sharedTweener = scr::SharedTweener();
          Value pRoomTweens = txl::Of(sharedTweener)[v::pRoomTweens];
          Value pRoomDelays = txl::Of(sharedTweener)[v::pRoomDelays];
    L(2); if (room == all) {
              // Each call removes its room, so the first key is a new room every time.
              const Value count = bi::ds_map_size(pRoomTweens);
              for (Value i = 0; i < count; ++i) scr::TTXS_ClearRoom(bi::ds_map_find_first(pRoomTweens));
              return 0;
          }
    L(3); if (bi::ds_map_exists({pRoomTweens, room})) {
              // The room's delayed tweens are in its tweens queue too.
    L(4);     bi::ds_queue_destroy(bi::ds_map_find_value({pRoomDelays, room}));
              bi::ds_map_delete({pRoomDelays, room});
    L(5);     DiscardParked(bi::ds_map_find_value({pRoomTweens, room}), true);
              bi::ds_map_delete({pRoomTweens, room});
          }
    L(6); return Value();
}

// The setter of a tween over several properties: each property's own start and destination,
// blended by the tween's amount, through its own setter. Two to ten properties; any other count
// writes nothing.
TXL_SCRIPT(TTXS_MultiPropertySetter__) {
    L(1); Value amount = argument[0];
          Value data = argument[1];
          Value target = argument[2];
    L(2); Value n = Get(data, 0);
          bool counted = false;
          for (int32_t k = 2; k <= 10; ++k) counted = counted || n == k;
          if (!counted) return Value();
    L(3); for (Value i = 0; i < n; ++i) {
              Value at = i * 6;
              Value value = bi::lerp({Get(data, (at + 2).Int()), Get(data, (at + 3).Int()), amount});
              CallSetter(Get(data, (at + 1).Int()), value, Get(data, (at + 4).Int()), target, Get(data, (at + 5).Int()));
          }
    L(4); return Value();
}

namespace {
// The field-name map's names, then each index mapped to itself.
struct FieldName {
    const char* name;
    int32_t index;
};
constexpr FieldName kFieldNames[] = {
    {"target", Target}, {"property", Property}, {"time", Time}, {"time_scale", TimeScale},
    {"time_amount", TimeAmount}, {"ease", Ease}, {"start", Start}, {"destination", Destination},
    {"duration", Duration}, {"delay", Delay}, {"delay_start", DelayStart}, {"group", Group},
    {"state", State}, {"mode", Mode}, {"delta", Delta},
};
}  // namespace

// The system asset's body, once at game start: the library's globals and maps, and a shared
// tweener that the first room will create, and the bindings of the system's functions.
TXL_GLOBAL_BODY(TTXS_System) {
    L(1); G[v::TTXS_SharedTweener] = noone;
    L(2); bi::room_instance_add({txl::BuiltinGlobal(v::room_first), -1000, -1000, obj::obj_SharedTweener});
    L(3); G[v::TTXS_Environment] = noone;
    L(4); G[v::TTXS_TweensStack] = bi::ds_stack_create();
    L(5); G[v::__PropertyGetters__] = bi::ds_map_create();
          G[v::__PropertySetters__] = bi::ds_map_create();
          G[v::__NormalizedProperties__] = bi::ds_map_create();
    L(6); scr::TTXS_DefaultProperties();
    L(7); G[v::TTXS_MAP_TWEEN] = bi::ds_map_create();
    L(8); G[v::TTXS_INDEX_TWEEN] = 1;
    L(9); G[v::TTXS_TWEEN_USER_GET] = 0;
          G[v::TTXS_USER_VALUE] = 0;
          G[v::TTXS_USER_DATA] = Value();
          G[v::TTXS_USER_TARGET] = noone;
    L(10); G[v::TTXS_TweenDataIndexes] = bi::ds_map_create();
           for (const FieldName& f : kFieldNames)
               bi::ds_map_set({G[v::TTXS_TweenDataIndexes], f.name, bi::int64(f.index)});
           for (const FieldName& f : kFieldNames)
               bi::ds_map_set({G[v::TTXS_TweenDataIndexes], f.index, bi::int64(f.index)});
    L(11); self[v::SharedTweener] = txl::Method(&txl_Script_SharedTweener, self);
           self[v::TTXS_ClearRoom] = txl::Method(&txl_Script_TTXS_ClearRoom, self);
           self[v::TTXS_FetchTween] = txl::Method(&txl_Script_TTXS_FetchTween, self);
           self[v::TTXS_MultiPropertySetter__] = txl::Method(&txl_Script_TTXS_MultiPropertySetter__, self);
           TTXS_BIND(TTXS_TweensExecute) TTXS_BIND(TTXS_TargetExists) TTXS_BIND(TweenForcePropertyUpdate)
    return Value();
}
