// Tween selections: short strings naming a set of tweens ("00" the id array on top of the
// selection stack, "10" every tween, "2<group>", "3<target or object>"), their builders, and the
// walk that runs a command over what a selection names.
#include "Names.h"
#include "scripts/Script_Asset.h"
#include "scripts/tween/Tween_Record.h"
#include "Facade.h"

using namespace ttxs;

namespace {

// The object of a target that passed the target test: a deactivated one is read while briefly
// active, so that it is left as it was.
Value ObjectIndexOf(const Value& target) {
    Value index = txl::Of(target).object_index;
    if (!index.IsUndefined()) return index;
    bi::instance_activate_object(target);
    index = txl::Of(target).object_index;
    bi::instance_deactivate_object(target);
    return index;
}

// The target itself, its object, or an ancestor of its object. Only an object index is asked
// about ancestors: the runtime refuses an instance id there.
bool TargetMatches(const Value& target, const Value& value) {
    if (target == value) return true;
    const Value object = ObjectIndexOf(target);
    if (object.IsUndefined()) return false;
    if (object == value) return true;
    return bi::object_exists(value).Truthy() && bi::object_is_ancestor({object, value}).Truthy();
}

}  // namespace

// Whether a tween's target counts for a selection: it exists, or, when deactivated targets are
// included, it exists once activated (and is deactivated again at once).
TXL_SCRIPT(TTXS_TargetExists) {
    const Value target = argument[0];
    L(1); if (!G[v::TTXS_TweensIncludeDeactivated].Get().Truthy()) return bi::instance_exists(target);
    L(2); if (bi::instance_exists(target).Truthy()) return true;
    L(3); bi::instance_activate_object(target);
          if (!bi::instance_exists(target).Truthy()) return false;
          bi::instance_deactivate_object(target);
          return true;
}

// Runs command(record, extras...) for each selected tween whose target counts. The number of
// entries walked is fixed before the walk; more than three extras run nothing (a list selection
// still takes its array off the stack).
TXL_SCRIPT(TTXS_TweensExecute) {
    const Value selection = argument[0], command = argument[1];
    L(1); const Value kind = bi::real(bi::string_char_at({selection, 1}));
          const Value value = bi::real(bi::string_delete({selection, 1, 1}));
    L(2); const int extra = argument.count() - 2;
          const Value e1 = argument[2], e2 = argument[3], e3 = argument[4];
          auto run = [&](const Value& record) {
              if (extra <= 0) bi::script_execute({command, record});
              else if (extra == 1) bi::script_execute({command, record, e1});
              else if (extra == 2) bi::script_execute({command, record, e1, e2});
              else bi::script_execute({command, record, e1, e2, e3});
          };
          auto counts = [&](const Value& record) {
              return bi::is_array(record).Truthy() && scr::TTXS_TargetExists(Get(record, Target)).Truthy();
          };
    L(3); if (kind == 0) {
              const Value ids = bi::ds_stack_pop(G[v::TTXS_TweensStack]);
              if (extra > 3 || !bi::is_array(ids).Truthy()) return Value();
              const Value n = bi::array_length(ids);
              for (Value i = 0; i < n; ++i) {
                  // An id that resolves to no record is skipped; the walk goes on.
                  const Value record = scr::TTXS_FetchTween(bi::array_get({ids, i}));
                  if (counts(record)) run(record);
              }
              return Value();
          }
    L(4); if (extra > 3 || !(kind == 1 || kind == 2 || kind == 3)) return Value();
          const Value tweens = txl::Of(scr::SharedTweener())[v::tweens];
          const Value n = bi::ds_list_size(tweens);
    L(5); for (Value i = 0; i < n; ++i) {
              // A command that shortened the list leaves nothing to read at the end.
              const Value record = bi::ds_list_find_value({tweens, i});
              if (!bi::is_array(record).Truthy()) continue;
              if (kind == 2 && !(Get(record, Group) == value)) continue;
              if (!counts(record)) continue;
              if (kind == 3 && !TargetMatches(Get(record, Target), value)) continue;
              run(record);
          }
    L(6); return Value();
}

// The tweens given by id: their array waits on the selection stack for the one command that
// runs "00".
TXL_SCRIPT(Tweens) {
    L(1); Value ids;
          for (int i = 0; i < argument.count(); ++i) {
              if (i == 0) ids = bi::array_create(argument.count());
              bi::array_set({ids, i, argument[i]});
          }
    L(2); bi::ds_stack_push({G[v::TTXS_TweensStack], ids});
    L(3); return "00";
}

TXL_SCRIPT(TweensAll) { return "10"; }

TXL_SCRIPT(TweensTarget) {
    L(1); return Value("3") + bi::string(txl::Of(argument[0]).id);
}

TXL_SCRIPT(TweensGroup) {
    L(1); return Value("2") + bi::string(argument[0]);
}

// The tweener is made first: its Create would put the setting back to false.
TXL_SCRIPT(TweensIncludeDeactivated) {
    L(1); scr::SharedTweener();
    L(2); G[v::TTXS_TweensIncludeDeactivated] = argument[0];
    return Value();
}

TXL_GLOBAL_BODY(TTXS_6_SelectTweens) {
    L(1); TTXS_BIND(TweensIncludeDeactivated) TTXS_BIND(Tweens) TTXS_BIND(TweensAll) TTXS_BIND(TweensTarget)
          TTXS_BIND(TweensGroup)
    return Value();
}
