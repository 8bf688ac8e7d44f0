// Record access and the few value-making helpers the tween library shares.
#include "Names.h"
#include "scripts/tween/Tween_Record.h"
#include "Facade.h"

namespace {
// The array literal's maker.
txl::Builtin new_array{"@@NewTXLArray@@"};
}  // namespace

namespace ttxs {

Value Get(const Value& record, int32_t field) { return bi::array_get({record, field}); }
void Set(const Value& record, int32_t field, const Value& v) { bi::array_set({record, field, v}); }
Value ArrayOf(const txl::Arguments& values) { return new_array(values); }
Value ArrayOf(const Value& value) { return new_array(value); }

Value CallSetter(const Value& setter, const Value& value, const Value& data, const Value& target, const Value& name) {
    return bi::method_call({setter, ArrayOf({value, data, target, name})});
}

Value ScriptIndex(ScriptFunction function) { return bi::method_get_index(txl::Method(function, txl::Instance())); }
Value StateCode(int32_t code) { return bi::int64(code); }
Value NewStruct() { return bi::json_parse("{}"); }

}  // namespace ttxs
