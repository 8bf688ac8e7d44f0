// Structs, constructors and method values for game code that builds script objects: what script
// code does with `new`, `static`, method variables and `div`, without engine headers.
#pragma once

#include "Facade.h"

namespace txl {

class MemberCells;

// A few user variables of each of many structs made alike, the records a hot loop visits one
// after another: structs that added the same members in the same order share a layout, and the
// places it gives the names are found once for that layout rather than once a read. Reads and
// writes through MemberCells are then each the variable's own, as `object[name]` makes them.
class MemberGroup {
public:
    static constexpr int kMost = 16;
    MemberGroup(std::initializer_list<const VariableName*> names);
    // The object's own cells of the names, in their order.
    MemberCells Of(Instance object) const;

private:
    friend class MemberCells;
    const VariableName* m_names[kMost];
    int32_t m_count = 0;
    // The last layout met and the place it gives each name (-1: no member of that layout).
    mutable const void* m_layout = nullptr;
    mutable int32_t m_places[kMost];
};

// One object's cells of a group's names, valid while the object removes none of its members.
// Number(k) is Value(object[name]).Real() with an own number cell read in place; Set(k, d) is
// object[name].Set(d) with a plain cell written in place; anything else is that read or write.
class MemberCells {
public:
    TXL_INLINE double Number(int k) const {
        const abi::ValueWords* cell = m_cells[k];
        if (cell->kind != abi::kKindNumber) return NumberRead(k);
        abi::ClearIndexError();
        return cell->real;
    }
    TXL_INLINE void Set(int k, double d) {
        abi::ValueWords* cell = m_cells[k];
        if (abi::HoldsCountOrUnset(cell->kind) || (cell->kind & abi::kKindMask) == abi::kKindAccessor) return SetWrite(k, d);
        cell->real = d;
        cell->flags = 0;
        cell->kind = abi::kKindNumber;
    }
    // Value(object[name]): a cell without a counted reference copied as its bits.
    TXL_INLINE Value Get(int k) const {
        const abi::ValueWords* cell = m_cells[k];
        if (abi::HoldsCountOrUnset(cell->kind)) return (*this)[k].Get();
        abi::ClearIndexError();
        return Value(Value::Bits{cell});
    }
    // Value(object[name][index]), its array's cell already found.
    Value ElementAt(int k, const Value& index) const;
    // txl::AsInstance(ElementAt(k, index)) for a loop over records it keeps no reference to: the
    // struct or instance an element holds, without a value made of it.
    Instance ObjectAt(int k, const Value& index) const;
    // object[name].ReadNumbers(first, count, out), its array's cell already found.
    void ReadNumbers(int k, int32_t first, int32_t count, double* out) const;
    Member operator[](int k) const { return Member(m_object, m_group->m_names[k]->id); }

private:
    friend class MemberGroup;
    MemberCells(const MemberGroup* group, QBObjectBase* object) : m_group(group), m_object(object) {}
    double NumberRead(int k) const;
    // The write made, and the cell found again (a new member has a cell of its own now).
    void SetWrite(int k, double d);
    const MemberGroup* m_group;
    QBObjectBase* m_object;
    abi::ValueWords* m_cells[MemberGroup::kMost];
};

// The struct or instance a value refers to (nothing for any other value).
Instance AsInstance(const Value& v);
// A value referring to the object (undefined for nothing).
Value ValueOf(Instance object);
// The static struct of a script function, made on first use as a method value over the
// function makes it; nothing when the function is no script of the game.
Instance StaticsOf(ScriptFunction function);
// A new empty struct.
Value NewStruct();
// A new struct with the constructor run on it (the enclosing other stays other).
Value Construct(ScriptFunction constructor, int argc, RValue** args);
// The object's prototype: where its reads fall back to (a constructor's statics).
void SetPrototype(Instance object, Instance prototype);
// A method value bound to nothing.
Value MethodUnbound(ScriptFunction function);
// Calls a method value with self as self and the current other as other.
Value CallMethod(const Value& method, Instance self, int argc, RValue** args);
// The bytes of a string value (null for any other kind).
const char* Text(const Value& v);
// Script code's `div`: both sides as whole numbers, the quotient truncated toward zero;
// a zero divisor is the runtime's "Divide by zero" error.
Value Div(const Value& a, const Value& b);

}  // namespace txl
