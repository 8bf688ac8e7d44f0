// The byte-code pushes and pops: constants, the string tables, locals, globals, arguments, the
// static struct and the variables of instances and structs named by a reference word.
#include "Code_Array.h"
#include "Code_Error.h"
#include "Code_GC.h"
#include "Code_JS.h"
#include "Code_Object.h"
#include "Code_Record.h"
#include "Code_Services.h"
#include "Code_String.h"
#include "Code_Variable.h"
#include "VM_Exec.h"
#include "VM_Stack.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

// Executes the push and pop instructions of the byte code on a stack that grows downward, so a
// push writes below top and returns a smaller address while a pop returns a larger one. Handlers
// receive the instruction word, the stack top and the operand, and return the new top. Variable
// access first decodes a reference word into id, index and instance, then a switch on the instance
// number picks the storage to read or write. Reads and writes share a global index-error record,
// which is cleared before the access and examined after it to choose the message. The handlers
// become reachable once they are installed in the dispatch table at the end.
bool g_VMBadRefsTolerated = false;

namespace {

const char* const* g_StringTable = nullptr;
int32_t g_StringCount = 0;

// The decoded form of a reference. An index of ARRAY_INDEX_NONE means the whole value is
// addressed; the defaults for id and index survive when the instruction has no operand.
struct VarRef {
    int32_t id = -1;
    int32_t index = ARRAY_INDEX_NONE;
    int32_t instance = 0;
    bool create = false;
    // Set just for pushes with operand bits 31 and 28 both on; it is handed on to
    // Variable_GetOnObject. Store uses neither this nor create.
    bool second = false;
};

// Decodes the reference word and pops index and instance; returns the stack top behind them.
uint8_t* DecodeRef(uint32_t word, const uint32_t* operand, uint8_t* top, bool push, VarRef* ref) {
    // Without an operand the instance comes from the word itself and nothing is popped, so id
    // stays -1.
    if (!VMWord_HasOperand(word)) {
        ref->instance = VMWord_Immediate(word);
        return top;
    }
    uint32_t r = *operand;
    // The low 27 bits are the id and the top five are flags. For example, 0xA0000007 is id 7 with
    // bits 31 and 29 set: no index is popped and the instance comes from the word's immediate.
    ref->id = static_cast<int32_t>(r & 0x7FFFFFF);
    ref->create = (r >> 28) & 1;
    // A clear bit 31 means an index lies on the stack. With bit 31 set there is none, except in a
    // push that also has bit 28: 0x90000005 pops an index when pushing but not when popping.
    bool popIndex = !(r & 0x80000000u) || (push && (r & 0x90000000u) == 0x90000000u);
    ref->second = push && (r & 0x90000000u) == 0x90000000u;
    // The index lies above the instance, so it must be read first; swapping the two reads would
    // exchange their values.
    if (popIndex) {
        ref->index = Stack_Read<int32_t>(top);
        top += 4;
    }
    if (r & (1u << 29)) {
        ref->instance = VMWord_Immediate(word);
    } else {
        ref->instance = Stack_Read<int32_t>(top);
        top += 4;
    }
    // Bit 30 moves the number up by 100000, so an encoded 12 becomes instance 100012.
    if (r & (1u << 30)) ref->instance += 100000;
    return top;
}

// Supplies text for error messages. Numbers without a case, such as -9 and -10, appear as plain
// digits.
std::string TargetName(int32_t instance) {
    switch (instance) {
        case -1: return "self";
        case -2: return "other";
        case -3: return "all";
        case -4: return "noone";
        case -5: return "global";
        case -6: return "builtin";
        case -7: return "local";
        default: return std::to_string(instance);
    }
}

const char* VarName(int32_t id) { return Code_Variable_GetName(nullptr, id); }

// Reads a whole value or one element of a member cell.
bool ReadCell(RValue* cell, QBObjectBase* owner, int32_t index, RValue* out) {
    if (index == ARRAY_INDEX_NONE) {
        RValue_Copy(out, cell);
        return true;
    }
    return RValue_GetIndexed(out, cell, owner, index, false, false);
}

// The kinds whose value can be converted to an object or instance number when they stand as the
// target of a -9 or -10 reference.
bool IsNumberLike(uint32_t kind) {
    return kind == KIND_NUMBER || kind == KIND_INT32 || kind == KIND_INT64 || kind == KIND_BOOL || kind == KIND_REF;
}

// The argument ids relative to the built-in "argument": -1 names the array form, n >= 0
// argument n; -2 is no argument id.
int32_t ArgumentNumber(int32_t id) {
    static int32_t argument = -3, argument0 = -3;
    // -3 marks ids not looked up yet. The first call caches both results, so it has to come after
    // the built-in names can be found.
    if (argument == -3) {
        argument = Variable_BuiltIn_Find("argument");
        argument0 = Variable_BuiltIn_Find("argument0");
    }
    if (argument >= 0 && id == argument) return -1;
    // Covers sixteen consecutive ids. If argument0 had id 50, id 53 would give 3, id 65 would give
    // 15 and id 66 would fall through to -2.
    if (argument0 >= 0 && id >= argument0 && id < argument0 + 16) return id - argument0;
    return -2;
}

// Reads through any kind of reference and leaves one 16-byte item in place of whatever the
// reference popped. The switch fills item and sets ok or noInstance; errors are raised after the
// switch, once the operands are released and the result is on the stack. An item still unset with
// ok true means the variable was found without a value, which has its own message.
uint8_t* PushVariable(uint32_t word, uint8_t* top, const uint32_t* operand, VMExec* exec) {
    // Each return path below pops this owner entry again, including the two early ones; a new exit
    // must do the same or the owner stack stays unbalanced.
    GC_PushOwnerStack(nullptr);
    VarRef ref;
    uint8_t* at = DecodeRef(word, operand, top, true, &ref);
    RValue target, key;
    RValue_SetUnset(&target);
    RValue_SetUnset(&key);
    // Here the object itself is an item on the stack, and -10 has a key item behind it. The raw
    // copies take over the references held by the stack, so target and key must be freed here.
    if (ref.instance == -9 || ref.instance == -10) {
        std::memcpy(&target, at, 16);
        at += 16;
        if (ref.instance == -10) {
            std::memcpy(&key, at, 16);
            at += 16;
        }
    }
    // The result may overlap the slots just popped: for -9 it lands on target's slot, for -10 on
    // key's. That is why both were copied out first.
    uint8_t* itemAt = at - 16;
    RValue item;
    RValue_SetUnset(&item);
    item.flags = 0;
    // Cleared so that the check at the end sees an index failure from this read and not one left
    // by an earlier instruction.
    g_IndexError = {};
    bool ok = false, noInstance = false, done = false;
    switch (ref.instance) {
        case -1:
        case -2:
        case -6:
            ok = Variable_GetOnObject(ref.instance == -2 ? exec->other : exec->self, ref.id, ref.index, &item, ref.create,
                                      ref.second);
            break;
        case -5: ok = Variable_GetOnObject(g_GlobalObject, ref.id, ref.index, &item, ref.create, ref.second); break;
        case -7:
            if (exec->locals) {
                RValue* cell = exec->locals->GetOrAddMember(ref.id);
                // When the reference asks for creation, a local that is not yet an array is freed
                // and replaced by a new one before the indexed read. The write barrier tells the
                // collector that locals now holds the new array.
                if (ref.create && RValue_Kind(cell) != KIND_ARRAY) {
                    RValue_Free(cell);
                    cell->arr = Array_New();
                    cell->kind = KIND_ARRAY;
                    cell->flags = 0;
                    GC_WriteBarrier(exec->locals, nullptr);
                }
                ok = ReadCell(cell, exec->locals, ref.index, &item);
            }
            break;
        case -8:
            // Ids from 100000 up are looked for among the locals first, and a set local wins over
            // a member of self. If the local is absent, unset or cannot be read at the index, done
            // stays false and self is tried.
            if (ref.id > 99999 && exec->locals) {
                RValue* cell = exec->locals->FindMember(ref.id);
                if (cell && RValue_Kind(cell) != KIND_UNSET) ok = done = ReadCell(cell, exec->locals, ref.index, &item);
            }
            if (!done) ok = Variable_GetOnObject(exec->self, ref.id, ref.index, &item, ref.create, ref.second);
            break;
        case -9:
        case -10: {
            uint32_t kind = RValue_Kind(&target);
            // An unset target raises a script reference error and returns without pushing a
            // result, unlike the undefined target below, which yields an undefined item.
            if (kind == KIND_UNSET) {
                std::string text = "Variable " + TargetName(ref.instance) + "." + VarName(ref.id) + "(" +
                                   std::to_string(ref.id) + ", " + std::to_string(ref.index) + ") cannot be resolved.";
                JS_ThrowReferenceError(text.c_str());
                GC_PopOwnerStackOne();
                return at;
            }
            if (kind == KIND_UNDEFINED) {
                if (!g_VMBadRefsTolerated)
                    Error_Report("Variable %s.%s(%d, %d) cannot be resolved.", TargetName(ref.instance).c_str(),
                                 VarName(ref.id), ref.id, ref.index);
                RValue_Free(&key);
                GC_PopOwnerStackOne();
                RValue undefined{};
                RValue_InitUndefined(&undefined);
                Item_Store(itemAt, undefined);
                return itemAt;
            }
            if (ref.instance == -10 && kind == KIND_ARRAY) {
                RValue element;
                RValue_SetUnset(&element);
                // An array target uses the key as a number, truncated toward zero, so 2.7 reads
                // element 2.
                ok = RValue_GetIndexed(&element, &target, exec->self, static_cast<int32_t>(RValue_ToReal(&key)), false, false);
                item = element;
                break;
            }
            QBObjectBase* object = nullptr;
            if (kind == KIND_OBJECT || kind == KIND_PTR) {
                object = static_cast<QBObjectBase*>(target.ptr);
                // A null object leaves the switch with ok true and item unset, so it ends in the
                // "not set before reading it" message instead of the "Variable Get" one.
                if (!object) { ok = true; break; }
            } else {
                int32_t index = IsNumberLike(kind) ? RValue_ToInt32(&target) : target.i32;
                object = Instance_FindFirst(exec->self, exec->other, index);
                if (!object) {
                    Error_Report(ref.instance == -9 ? "Unable to find instance for object index %d" : "Unable to get object for index %d\n", index);
                    ok = true;
                    break;
                }
            }
            if (ref.instance == -9) {
                ok = Variable_GetOnObject(object, ref.id, ref.index, &item, ref.create, ref.second);
            } else if (object->m_className && std::strcmp(object->m_className, "Array") == 0) {
                RValue objectValue;
                RValue_InitObject(&objectValue, object);
                ok = Object_GetElementOrMember(&objectValue, &key, &item);
            } else {
                JSValue name;
                if (JS_ToString(&name.v, &key) == JS_DONE) JS_GetValue(object, &item, RValue_GetString(&name.v));
                ok = true;
                // A property that does not exist reads as undefined. Left unset, it would trigger
                // the error for variables that have no value.
                if (RValue_Kind(&item) == KIND_UNSET) RValue_InitUndefined(&item);
            }
            break;
        }
        case -13: {
            // The id packs two bytes: 0x0102 means slot 2 at depth 1. Depth 0 alone is answered
            // here; another depth or a slot past g_VMArgc leaves ok false.
            int32_t slot = ref.id & 0xFF, depth = (ref.id >> 8) & 0xFF;
            if (depth == 0 && slot < g_VMArgc) {
                RValue_Copy(&item, &g_VMArgs[slot]);
                ok = true;
            }
            break;
        }
        // With ok true and item still unset, this instance ends in the "not set before reading it"
        // error.
        case -14: ok = true; break;
        case -15: {
            int32_t n = ArgumentNumber(ref.id);
            // For the array form the index selects the argument: argument[2] gives 2, and without
            // an index argument 0 is read.
            if (n == -1) n = ref.index == ARRAY_INDEX_NONE ? 0 : ref.index;
            if (n >= 0) {
                if (n < exec->argc) RValue_Copy(&item, &exec->args[n]);
                else RValue_InitUndefined(&item);
                ok = true;
            }
            break;
        }
        case -16:
            if (exec->code) ok = Variable_GetOnObject(CCode_GetStaticStruct(exec->code), ref.id, ref.index, &item, ref.create, ref.second);
            break;
        case -4: noInstance = true; break;
        default: {
            QBObjectBase* object = Instance_FindFirst(exec->self, exec->other, ref.instance);
            if (!object) noInstance = true;
            else ok = Variable_GetOnObject(object, ref.id, ref.index, &item, ref.create, ref.second);
            break;
        }
    }
    RValue_Free(&target);
    RValue_Free(&key);
    // Moves item to the stack byte for byte, so its reference now belongs to the stack and item
    // must not be freed. Writing before the errors are raised means the returned top covers a
    // filled slot even when the read failed.
    std::memcpy(itemAt, &item, 16);
    GC_PopOwnerStackOne();
    if (noInstance) {
        VMError(exec, "Unable to find any instance for object index '%d' name '%s'", ref.instance,
                Runtime_ObjectName(ref.instance));
        return itemAt;
    }
    if (ok && RValue_Kind(&item) == KIND_UNSET) {
        VMError(exec, "Variable %s.%s(%d, %d) not set before reading it.", TargetName(ref.instance).c_str(),
                VarName(ref.id), ref.id, ref.index);
    } else if (!ok) {
        if (g_IndexError.set)
            VMError(exec, "Push :: Execution Error - Variable Index [%d] out of range [%d] - %d.%s(%d,%d)", g_IndexError.index,
                    g_IndexError.length, ref.instance, VarName(ref.id), ref.id, ref.index);
        else
            VMError(exec, "Push :: Execution Error - Variable Get %d.%s(%d, %d)", ref.instance, VarName(ref.id), ref.id,
                    ref.index);
    }
    return itemAt;
}

// Pushes by the instruction's first type. Slot sizes must match what DoPopNull and TakeValue
// remove: 8 bytes for doubles, int64 and strings, 4 for int32, float and bool, 16 for variables.
uint8_t* DoPush(uint32_t word, uint8_t* top, const uint32_t* operand, VMExec* exec) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(operand);
    switch (VMWord_FirstType(word)) {
        case VT_DOUBLE:
        case VT_INT64: std::memcpy(top - 8, bytes, 8); return top - 8;
        case VT_FLOAT:
        case VT_INT32:
        case VT_BOOL: std::memcpy(top - 4, bytes, 4); return top - 4;
        // The value sits in the instruction word, and it takes a full 4-byte int32 slot.
        case VT_INT16: Stack_Write<int32_t>(top - 4, VMWord_Immediate(word)); return top - 4;
        case VT_STRING: {
            int32_t index = Stack_Read<int32_t>(bytes);
            // A bad index reports an error and returns top unchanged, so no string slot is added.
            if (index < 0 || index >= g_StringCount) {
                VMError(exec, "push :: string index %d is out of range", index);
                return top;
            }
            Stack_Write<RefString*>(top - 8, RefString_Create(g_StringTable[index]));
            return top - 8;
        }
        case VT_DEBUG_STRING: {
            int32_t index = Stack_Read<int32_t>(bytes);
            const std::vector<std::string>* list = VM_DebugStrings();
            if (!list || index < 0 || index >= static_cast<int32_t>(list->size())) {
                VMError(exec, "push :: string index %d is out of range", index);
                return top;
            }
            const std::string& text = (*list)[static_cast<size_t>(index)];
            // An empty text is pushed as a null pointer, so code taking string slots must accept
            // null, as DoPopNull does.
            Stack_Write<RefString*>(top - 8, text.empty() ? nullptr : RefString_Create(text.c_str()));
            return top - 8;
        }
        case VT_VARIABLE: {
            // The commonest read, a whole local that is set, needs none of the general read.
            if (VMWord_HasOperand(word) && VMWord_Immediate(word) == -7 && (*operand & 0xB0000000u) == 0xA0000000u &&
                exec->locals) {
                // The mask admits just references with bits 31 and 29 set and bit 28 clear: no
                // popped index, no array creation. 0xA0000007 qualifies, 0xB0000007 does not. A
                // missing or unset cell falls through to PushVariable, which raises the error.
                const RValue* cell = exec->locals->FindMember(static_cast<int32_t>(*operand & 0x7FFFFFF));
                if (cell && RValue_Kind(cell) != KIND_UNSET) {
                    RValue item;
                    RValue_Copy(&item, cell);
                    Item_Store(top - 16, item);
                    return top - 16;
                }
            }
            return PushVariable(word, top, operand, exec);
        }
        default: return top;
    }
}

// Shared by the local and global pushes. It looks the id up directly, without index or instance
// handling, and a missing object, missing cell and unset cell all end in the same error for that
// scope.
uint8_t* PushMember(VMExec* exec, uint8_t* top, QBObjectBase* object, int32_t id, bool local) {
    RValue value{};
    RValue* item = &value;
    // Ties item to its stack slot; no other statement here stores item there, so the guard has to
    // live until the function returns.
    ItemWriteBack writeBack{top - 16, item};
    RValue_SetUnset(item);
    item->flags = 0;
    RValue* cell = object ? object->FindMember(id) : nullptr;
    if (cell && RValue_Kind(cell) != KIND_UNSET) {
        item->kind = cell->kind;
        item->flags = cell->flags;
        // A value holding a reference must be counted and announced to the collector; any other is
        // complete with its 8 payload bytes.
        if (RValue_HoldsRef(cell)) RValue_AddRefBarrier(item, cell);
        else item->i64 = cell->i64;
    } else if (local) {
        VMError(exec, "local variable %s(%d) not set before reading it.", VarName(id), id);
    } else {
        VMError(exec, "global variable name '%s' index (%d) not set before reading it.", VarName(id), id);
    }
    return top - 16;
}

uint8_t* DoPushLocal(uint32_t, uint8_t* top, const uint32_t* operand, VMExec* exec) {
    return PushMember(exec, top, exec->locals, static_cast<int32_t>(*operand & 0x7FFFFFF), true);
}
uint8_t* DoPushGlobal(uint32_t, uint8_t* top, const uint32_t* operand, VMExec* exec) {
    return PushMember(exec, top, g_GlobalObject, static_cast<int32_t>(*operand & 0x7FFFFFF), false);
}
uint8_t* DoPushBuiltin(uint32_t, uint8_t* top, const uint32_t* operand, VMExec* exec) {
    int32_t index = static_cast<int32_t>(*operand & 0x7FFFFFF);
    RValue item{};
    item.flags = 0;
    RValue_InitReal(&item, 0);
    int32_t count = VM_BuiltinVariableCount();
    // The result is preset to 0, so an index beyond the table still fills the slot with a valid
    // number before the error is raised.
    if (index >= count) {
        Item_Store(top - 16, item);
        VMError(exec, "DoPushBuiltin :: variable index is out of range %d max is %d", index, count);
        return top - 16;
    }
    VM_ReadBuiltinVariable(index, &item);
    Item_Store(top - 16, item);
    return top - 16;
}
uint8_t* DoPushI(uint32_t word, uint8_t* top, const uint32_t*, VMExec*) {
    Stack_Write<int32_t>(top - 4, VMWord_Immediate(word));
    return top - 4;
}

// Takes the value of a pop by its second type into out (unset for ".u"); the address behind it.
uint8_t* TakeValue(VMExec* exec, uint32_t type, uint8_t* at, RValue* out, bool int32First, bool* ok) {
    out->flags = 0;
    *ok = true;
    switch (type) {
        case VT_DOUBLE: RValue_InitReal(out, Stack_Read<double>(at)); return at + 8;
        case VT_INT32: RValue_InitReal(out, Stack_Read<int32_t>(at)); return at + 4;
        case VT_INT64:
            // In the int32-first form an int64 becomes a double, which is exact up to 2^53:
            // 9007199254740993 would be stored as 9007199254740992.
            if (int32First) RValue_InitReal(out, static_cast<double>(Stack_Read<int64_t>(at)));
            else RValue_InitInt64(out, Stack_Read<int64_t>(at));
            return at + 8;
        case VT_BOOL: RValue_InitBool(out, Stack_Read<int32_t>(at) != 0); return at + 4;
        case VT_VARIABLE: std::memcpy(out, at, 16); return at + 16;
        case VT_STRING: out->str = Stack_Read<RefString*>(at); out->kind = KIND_STRING; return at + 8;
        case VT_UNDEFINED:
            if (!int32First) { RValue_SetUnset(out); return at; }
            [[fallthrough]];
        default:
            *ok = false;
            VMError(exec, "Pop :: Execution Engine");
            RValue_InitUndefined(out);
            return at;
    }
}

// A store to an object index writes every instance of that object; an instance id its one instance.
bool SetOnId(int32_t target, int32_t id, int32_t index, const RValue* value) {
    auto set = Variable_Services().setOnId;
    if (!set) {
        std::fprintf(stderr, "Runtime hook setOnId is not installed\n");
        std::abort();
    }
    return set(target, id, index, value);
}

// Writes value to the place the reference names. The caller keeps ownership of value, target and
// key and frees them afterwards. False leads to the "Variable set failed" message; several cases
// that drop the value or report for themselves return true to avoid a second message.
bool Store(VMExec* exec, const VarRef& ref, RValue* target, RValue* key, RValue* value) {
    switch (ref.instance) {
        case -1:
        case -2:
        case -6: return Variable_SetOnObject(ref.instance == -2 ? exec->other : exec->self, ref.id, ref.index, value);
        case -5: return Variable_Global_Set(ref.id, ref.index, value);
        case -8: return Variable_SetOnObject(exec->self, ref.id, ref.index, value);
        case -7:
            if (exec->locals) {
                // The locals object is made the current owner for the duration of the indexed
                // write, and the entry is popped right after it.
                GC_PushOwnerStack(exec->locals);
                RValue_SetIndexed(exec->locals->GetOrAddMember(ref.id), value, exec->locals, ref.index);
                GC_PopOwnerStackOne();
            }
            return true;
        case -9: {
            uint32_t kind = RValue_Kind(target);
            // A number may name many instances, so it goes through the id hook, whereas an object
            // pointer is written directly.
            if (IsNumberLike(kind)) return SetOnId(RValue_ToInt32(target), ref.id, ref.index, value);
            if (kind == KIND_OBJECT || kind == KIND_PTR) {
                // A write through a null object is dropped silently and counts as done.
                if (!target->ptr) return true;
                return Variable_SetOnObject(static_cast<QBObjectBase*>(target->ptr), ref.id, ref.index, value);
            }
            if (g_VMBadRefsTolerated) return true;  // the value is dropped
            Error_Report("Variable %s.%s(%d, %d) cannot be resolved.", TargetName(ref.instance).c_str(), VarName(ref.id),
                         ref.id, ref.index);
            return true;
        }
        case -10: {
            uint32_t kind = RValue_Kind(target);
            if (kind == KIND_ARRAY) {
                RValue_SetIndexed(target, value, exec->self, static_cast<int32_t>(RValue_ToReal(key)));
                return true;
            }
            if (kind != KIND_OBJECT || !target->obj) {
                if (g_VMBadRefsTolerated) return true;
                Error_Report("Variable %s[%s](%d, %d) cannot be resolved.", TargetName(ref.instance).c_str(), VarName(ref.id),
                             ref.id, ref.index);
                return true;
            }
            JSValue name;
            if (JS_ToString(&name.v, key) != JS_DONE) {
                Error_Report("could not convert array-style access key to a string");
                return true;
            }
            JS_Put(target->obj, value, RValue_GetString(&name.v), false);
            return true;
        }
        case -13: {
            int32_t slot = ref.id & 0xFF, depth = (ref.id >> 8) & 0xFF;
            if (depth != 0 || slot >= g_VMArgc) {
                VMError(exec, "Unable to find any instance for argument scope '%d / %d'", slot, depth);
                return true;
            }
            RValue_CopyInto(&g_VMArgs[slot], value);
            return true;
        }
        case -15: {
            int32_t n = ArgumentNumber(ref.id);
            if (n == -1) n = ref.index == ARRAY_INDEX_NONE ? 0 : ref.index;
            if (n < 0 || n >= exec->argc) return false;
            // An index that already chose the argument must not be applied again. For argument[2],
            // ArgumentNumber gives -1 while n is 2, so the whole argument is replaced; for
            // argument2[5] both are 2 and index 5 is written inside it.
            RValue_SetIndexed(&exec->args[n], value, exec->self, n == ArgumentNumber(ref.id) ? ref.index : ARRAY_INDEX_NONE);
            return true;
        }
        case -16: {
            if (!exec->code) return false;
            QBObjectBase* statics = CCode_GetStaticStruct(exec->code);
            return Variable_SetOnObject(statics, ref.id, ref.index, value);
        }
        default:
            // Numbers from 0 up are object indices or instance ids; negative ones without a case
            // above are errors.
            if (ref.instance >= 0) return SetOnId(ref.instance, ref.id, ref.index, value);
            VMError(exec, "Pop :: Execution Error - Variable references invalid object (%d).%s", ref.instance, VarName(ref.id));
            return true;
    }
}

// Stores the value on the stack into a variable, or shuffles the stack when the first type is
// VT_INT16. The first type also fixes the layout: with VT_INT32 the value lies on top of the
// reference parts, with VT_VARIABLE beneath them, so TakeValue and DecodeRef run in opposite
// orders.
uint8_t* DoPop(uint32_t word, uint8_t* top, const uint32_t* operand, VMExec* exec) {
    const uint32_t first = VMWord_FirstType(word), second = VMWord_SecondType(word);
    if (first == VT_INT16) {
        // A stack shuffle: the top item and the 4k bytes below it change places, then the top moves.
        uint32_t d = second <= VT_STRING ? VMType_ItemSize(second) : 0;
        int32_t k = static_cast<int8_t>(word & 0xFF), m = static_cast<int8_t>((word >> 8) & 0xFF);
        // The swap happens only if 4k equals the item size: a 16-byte item needs k = 4, an 8-byte
        // one k = 2. Otherwise the bytes stay put, but the top still moves by 4m, and m is signed,
        // so it can move either way.
        if (k > 0 && d > 0 && static_cast<uint32_t>(4 * k) == d) {
            uint8_t saved[16];
            std::memcpy(saved, top, d);
            std::memmove(top, top + d, d);
            std::memcpy(top + d, saved, d);
        }
        return top + 4 * m;
    }
    if (first != VT_VARIABLE && first != VT_INT32) {
        VMError(exec, "Pop :: Execution Error - Instruction malformed");
        return top;
    }
    VarRef ref;
    RValue value, target, key;
    RValue_SetUnset(&target);
    RValue_SetUnset(&key);
    bool ok;
    uint8_t* at = top;
    if (first == VT_INT32) {
        if (second > VT_STRING || second == VT_FLOAT) {
            VMError(exec, "Pop :: Execution Engine");
            return top;
        }
        at = TakeValue(exec, second, at, &value, true, &ok);
        at = DecodeRef(word, operand, at, false, &ref);
        if (ref.instance == -9 || ref.instance == -10) {
            std::memcpy(&target, at, 16);
            at += 16;
            if (ref.instance == -10) { std::memcpy(&key, at, 16); at += 16; }
        }
    } else {
        at = DecodeRef(word, operand, at, false, &ref);
        if (ref.instance == -9 || ref.instance == -10) {
            std::memcpy(&target, at, 16);
            at += 16;
            if (ref.instance == -10) { std::memcpy(&key, at, 16); at += 16; }
        }
        // The delete form takes no value. It pushes a bool that is true if the reference is to a
        // local that is absent or undefined, and false for every other reference.
        if (second == VT_DELETE) {
            RValue_Free(&target);
            RValue_Free(&key);
            bool result = false;
            if (ref.instance == -7 && exec->locals) {
                RValue* cell = exec->locals->FindMember(ref.id);
                result = !cell || RValue_Kind(cell) == KIND_UNDEFINED;
            }
            RValue item{};
            item.flags = 0;
            RValue_InitBool(&item, result);
            Item_Store(at - 16, item);
            return at - 16;
        }
        at = TakeValue(exec, second, at, &value, false, &ok);
    }
    if (!ok) {
        RValue_Free(&target);
        RValue_Free(&key);
        return at;
    }
    // In a pop, operand bit 28 clears bit 1 of the value's flags before the store.
    if (VMWord_HasOperand(word) && (*operand & (1u << 28))) value.flags &= ~2u;
    g_IndexError = {};
    bool stored = Store(exec, ref, &target, &key, &value);
    RValue_Free(&value);
    RValue_Free(&target);
    RValue_Free(&key);
    // The index record is checked even after a successful return, since the local and array paths
    // of Store return true whatever the indexed write did.
    if (!stored || g_IndexError.set) {
        if (g_IndexError.set)
            VMError(exec, "Pop :: Execution Error - Variable Index [%d] out of range [%d] - %d.%s(%d,%d)", ref.index,
                    g_IndexError.length, ref.instance, VarName(ref.id), ref.id, ref.index);
        else
            VMError(exec, "Pop :: Execution Error - Variable set failed %s - read only variable?", VarName(ref.id));
    }
    return at;
}

}  // namespace

// Discards the top item and releases what it holds. Words whose top byte is 0xFF are not pops and
// go to VM_Break.
uint8_t* DoPopNull(uint32_t word, uint8_t* top, const uint32_t* operand, VMExec* exec) {
    if ((word >> 24) == 0xFF) return VM_Break(word, top, operand, exec);
    switch (VMWord_FirstType(word)) {
        case VT_VARIABLE: {
            RValue v = Item_Load(top);
            // An unset item raises a reference error, yet its 16 bytes are still removed so the
            // stack stays aligned with the instruction.
            if (RValue_Kind(&v) == KIND_UNSET) {
                JS_ThrowReferenceError("DoPopNull : Could not find variable");
                return top + 16;
            }
            RValue_Free(&v);
            return top + 16;
        }
        case VT_STRING:
            if (RefString* s = Stack_Read<RefString*>(top)) RefString_Release(s);
            return top + 8;
        case VT_DOUBLE:
        case VT_INT64: return top + 8;
        case VT_FLOAT:
        case VT_INT32:
        case VT_BOOL: return top + 4;
        default: return top;
    }
}

// Gives code outside this file access to DoPop, which is local to it.
uint8_t* VM_PopLocal(uint32_t word, uint8_t* top, const uint32_t* operand, VMExec* exec) {
    return DoPop(word, top, operand, exec);
}

// Keeps the pointer without copying the texts, so the table must outlive every string push. A null
// table forces the count to 0, which makes DoPush reject all indices.
void VM_SetStringTable(const char* const* texts, int32_t count) {
    g_StringTable = texts;
    g_StringCount = texts ? count : 0;
}

// Fills just these slots and leaves the others alone; the table needs at least 32 entries.
// DoPopNull serves both 30 and 31 because it tells the break words apart itself.
void VM_InitPushPopHandlers(ByteCodeHandler* table) {
    table[0] = DoPush;
    table[1] = DoPushLocal;
    table[2] = DoPushGlobal;
    table[3] = DoPushBuiltin;
    table[4] = DoPushI;
    table[5] = DoPop;
    table[30] = DoPopNull;
    table[31] = DoPopNull;
}
