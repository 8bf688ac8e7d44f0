// What game code needs of the runtime's binary contract, and nothing else of the engine: the
// value's size, the shapes of a compiled event and script, the call frame and the with-iteration
// as storage, the name records, and the script error game code catches. The façade holds the
// runtime's objects in these cells and hands the engine pointers to them; Facade_ABI.cpp checks
// every size, offset and shape here against the engine's own definitions at compile time.
// The engine includes this header only for the script error: a caught type has to be one type.
#pragma once

#include <cstddef>
#include <cstdint>

// The runtime's objects game code passes on without looking inside: the value (a txl::Value
// holds one), an instance, a struct or the global object.
struct RValue;
struct QBObjectBase;
struct CInstance;

// The compiled-function entries, as the runtime calls them.
using ScriptFunction = RValue* (*)(QBObjectBase* self, QBObjectBase* other, RValue* result, int argc, RValue** args);
using EventFunction = void (*)(QBObjectBase* self, QBObjectBase* other);

namespace txl::abi {

// Storage for one engine object of the given size: the façade builds the object in it and alone
// reads it.
template <std::size_t Size, std::size_t Align = alignof(void*)>
struct Cell {
    alignas(Align) unsigned char bytes[Size];
};

// The runtime's value: a 16-byte cell of 8-byte alignment.
using ValueCell = Cell<16, 8>;
// A running compiled function's frame: the saved self and the call-stack entry.
using FrameCell = Cell<4 * sizeof(void*)>;
// The state of one with-iteration.
using WithCell = Cell<5 * sizeof(void*)>;

// A name of compiled code (a variable or a function) as the runtime resolves it: the text and
// the id the loader writes. The runtime writes it through its own record of this layout.
struct [[gnu::may_alias]] NameRecord {
    const char* name;
    int32_t id;
};

// A script error: the runtime throws it, game code catches it (`catch (const txl::ScriptError&)`)
// and reads the script value it carries. An interface of its own, not a standard exception, so
// that every game file need not parse <exception>: the runtime's error is both.
class ScriptError {
public:
    virtual const RValue& GetValue() const = 0;

protected:
    ScriptError() = default;
    ScriptError(const ScriptError&) = default;
    ScriptError& operator=(const ScriptError&) = default;
    virtual ~ScriptError() = default;
};

// The line of the running compiled function, which error reports show: the façade points it at
// the frame of each event or script while it runs.
extern int32_t* g_Line;

}  // namespace txl::abi
