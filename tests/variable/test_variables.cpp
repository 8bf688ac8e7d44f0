// The built-in variable table, the name tables and the access paths by object, id and target.
#include "Code_Error.h"
#include "Code_GC.h"
#include "Code_Variable.h"
#include "CaptureConsole.h"
#include "Hash.h"
#include "IBuffer.h"
#include "ObjectTestSupport.h"
#include "Variable_Access.h"
#include "Variable_BuiltIn.h"
#include "Variable_Names.h"

#include <string>
#include <unordered_map>

namespace {

// Each test starts with rebuilt built-in and name tables, installed services and both error flags
// down. All of that is process-wide, so TearDown has to undo it for whichever test runs next.
class Variables : public ObjectWorld {
protected:
    void SetUp() override {
        ObjectWorld::SetUp();
        // The services are copied before Variable_InstallServices runs, so TearDown has the
        // earlier set to put back.
        saved = Variable_Services();
        Variable_BuiltIn_Init();
        Variable_InstallServices();
        Code_Variable_Init(0);
        Code_Variable_SizeGlobalTable(0);
        // With unified names off, a user id is named from the global table.
        // StartUpResolutionKeepsTheFirstPassIds turns the setting on partway to read the instance
        // table instead.
        Code_Variable_SetUnifiedNames(false);
        g_ErrorsTrapped = g_ErrorPending = false;
    }
    void TearDown() override {
        // The not-found flag outlives the read that raised it, so without this reset it would
        // carry over into the next test.
        Variable_Access_Reset();
        Code_Variable_Free();
        Variable_Services() = saved;  // as the next test in this process expects them
        Variable_BuiltIn_Free();
        g_ErrorsTrapped = g_ErrorPending = false;
        ObjectWorld::TearDown();
    }
    VariableServices saved;
    // The message of the error the call reports, "" when none is thrown.
    template <typename F>
    static std::string ErrorOf(F&& call) {
        // Only QBTXLException becomes text; an exception of another type passes through and fails
        // the test. The message is copied into the returned string because what() may point into
        // the exception, which ends with the handler.
        try {
            call();
        } catch (const QBTXLException& e) {
            return e.what();
        }
        return "";
    }
    // A value of another kind gives -12345, which no test here expects, so a wrong kind fails the
    // comparison instead of passing on whatever the field holds.
    static double Real(const RValue& v) { return RValue_Kind(&v) == KIND_NUMBER ? v.real : -12345; }
};

// The sampled rows sit at the edges of ranges: 90 and 91 on either side of the first global, 93
// and 108 for argument0 to argument15 (93 + 15), and 224 as the last of 225 entries.
TEST_F(Variables, TableHoldsEveryBuiltInInItsOrder) {
    EXPECT_EQ(Variable_BuiltIn_Count(), 225);
    EXPECT_EQ(Variable_BuiltIn_FirstGlobal(), 91);
    const std::pair<int32_t, const char*> rows[] = {
        {0, "x"},           {15, "id"},          {16, "alarm"},         {53, "async_load"},
        {90, "drawn_by_sequence"}, {91, "argument_relative"}, {93, "argument0"}, {108, "argument15"},
        {109, "argument_count"}, {121, "score"}, {210, "audio_bus_main"}, {211, "os_type"},
        {217, "rollback_current_frame"}, {224, "wallpaper_subscription_data"}};
    for (const auto& [index, name] : rows) {
        EXPECT_STREQ(Variable_BuiltIn_GetName(index), name) << index;
        EXPECT_EQ(Variable_BuiltIn_IndexOf(name), index) << name;
    }
    const std::pair<const char*, bool> settable[] = {{"x", true},          {"id", false},        {"room_width", true},
                                                     {"room_height", true}, {"async_load", false}, {"event_data", false},
                                                     {"in_sequence", false}, {"argument", true},   {"os_type", false}};
    for (const auto& [name, writable] : settable)
        EXPECT_EQ(Variable_BuiltIn_Entry(Variable_BuiltIn_IndexOf(name))->settable, writable) << name;
    // Valid indices run from 0 to 224, so -1 and 225 are the nearest misses at each end; both must
    // yield the placeholder text.
    EXPECT_STREQ(Variable_BuiltIn_GetName(-1), "<unknown built-in variable>");
    EXPECT_STREQ(Variable_BuiltIn_GetName(225), "<unknown built-in variable>");
    // Code_Variable_GetName splits ids at 100000. 99999 is still treated as a built-in index and
    // gets that message, while 100000 is a user id, here without a name.
    EXPECT_STREQ(Code_Variable_GetName(nullptr, 99999), "<unknown built-in variable>");
    EXPECT_STREQ(Code_Variable_GetName(nullptr, 100000), "<unknown variable>");
}

TEST_F(Variables, FiveHundredAndFirstBuiltInIsDroppedWithOneMessage) {
    ConsoleCapture capture;
    // This adds 275 entries, from 225 up to exactly 500. The console must still be empty
    // afterwards, which shows that the last permitted entry is accepted quietly.
    for (int32_t i = Variable_BuiltIn_Count(); i < 500; ++i)
        Variable_BuiltIn_Add(("extra_" + std::to_string(i)).c_str(), [](CInstance*, int32_t, RValue*) { return true; },
                             nullptr, false);
    EXPECT_EQ(capture.console.text, "");
    Variable_BuiltIn_Add("one_too_many", [](CInstance*, int32_t, RValue*) { return true; }, nullptr, false);
    EXPECT_EQ(Variable_BuiltIn_Count(), 500);
    EXPECT_EQ(capture.console.text, "INTERNAL ERROR: Adding too many variables\n");
    // The count alone would not show whether the name had been recorded, so the lookup checks that
    // the refused entry left no trace.
    EXPECT_EQ(Variable_BuiltIn_IndexOf("one_too_many"), -1);
}

TEST_F(Variables, NamesAreComparedByTextNotHashAndAreCaseSensitive) {
    // Two names whose stored 31-bit hashes agree must still be two variables.
    std::unordered_map<uint32_t, std::string> seen;
    std::string a, b;
    // The loop draws names until two share a hash; a stays empty until then. With 2^31 possible
    // values a repeat is expected after roughly 58,000 names, so the search is short. When emplace
    // finds the hash taken it keeps the earlier name, which becomes a, and the new one becomes b.
    for (int i = 0; a.empty(); ++i) {
        std::string name = "key" + std::to_string(i);
        // The mask drops the top bit, so the comparison is made on the 31 bits that are stored.
        uint32_t h = MurmurHash3_32(name.data(), name.size(), 0) & 0x7FFFFFFF;
        auto [at, added] = seen.emplace(h, name);
        if (!added) a = at->second, b = name;
    }
    const int32_t idA = Code_Variable_FindSlotByName(nullptr, a.c_str());
    const int32_t idB = Code_Variable_FindSlotByName(nullptr, b.c_str());
    EXPECT_NE(idA, idB);
    // Asking for the first name again after the second was added must not return the second one's
    // id, although their hashes agree.
    EXPECT_EQ(Code_Variable_FindSlotByName(nullptr, a.c_str()), idA);
    EXPECT_EQ(Code_Variable_Lookup(b.c_str()), idB);
    EXPECT_EQ(Variable_BuiltIn_Find(a.c_str()), -1);
    // Lower-case x is built-in 0. Upper-case X matches no built-in, so it is given a user id, and
    // those start at 100000.
    EXPECT_EQ(Code_Variable_FindSlotByName(nullptr, "x"), 0);
    EXPECT_GE(Code_Variable_FindSlotByName(nullptr, "X"), 100000);
}

// A name added at run time takes the first position no name holds, whether the data file left
// it empty or the table has to grow; names met again keep their ids, however many there are.
TEST_F(Variables, RunTimeNamesTakeTheFirstFreePositionsAndKeepTheirIds) {
    Code_Variable_Init(4);                                  // four positions the data file reserves
    Code_Variable_SetUserName(VARIABLE_USER_BASE + 1, "named");  // one of them named by it
    Code_Variable_SetUserName(VARIABLE_USER_BASE + 3, "last");
    // Positions 0 and 2 start empty. "first" takes 0 and "third" takes 2; "after" has to pass the
    // occupied 3 and grows the table to 4, and "further" follows at 5. "named" and "last" are
    // found where they already stand.
    const struct {
        const char* name;
        int32_t id;
    } expected[] = {{"first", VARIABLE_USER_BASE + 0}, {"named", VARIABLE_USER_BASE + 1},
                    {"third", VARIABLE_USER_BASE + 2}, {"after", VARIABLE_USER_BASE + 4},
                    {"last", VARIABLE_USER_BASE + 3},  {"further", VARIABLE_USER_BASE + 5}};
    for (const auto& e : expected) EXPECT_EQ(Code_Variable_FindOrAddSlot(e.name), e.id) << e.name;
    std::vector<std::string> many;
    for (int i = 0; i < 5000; ++i) many.push_back("member" + std::to_string(i));
    // Six positions are in use by now, so member i must land at offset 6 + i. ASSERT stops at the
    // first wrong id instead of reporting thousands that follow from it.
    for (size_t i = 0; i < many.size(); ++i)
        ASSERT_EQ(Code_Variable_FindOrAddSlot(many[i].c_str()), VARIABLE_USER_BASE + 6 + int32_t(i)) << many[i];
    for (size_t i = 0; i < many.size(); i += 499)
        EXPECT_STREQ(Code_Variable_NameOf(VARIABLE_USER_BASE + 6 + int32_t(i)), many[i].c_str());
    // The first lookups are repeated because growing the table by 5000 names must not move or lose
    // the early ones.
    for (const auto& e : expected) EXPECT_EQ(Code_Variable_FindOrAddSlot(e.name), e.id) << e.name;
}

TEST_F(Variables, StartUpResolutionKeepsTheFirstPassIds) {
    // Instance and global names are numbered separately, each from 100000, so "hp" and "level"
    // share an id. A built-in name returns its own index and uses up no user id, which is why
    // "mana" comes directly after "hp" at 100001.
    EXPECT_EQ(Code_Variable_FindOrAddInstance("hp"), 100000);
    EXPECT_EQ(Code_Variable_FindOrAddInstance("speed"), 9);  // a built-in
    EXPECT_EQ(Code_Variable_FindOrAddInstance("mana"), 100001);
    EXPECT_EQ(Code_Variable_FindOrAddInstance("hp"), 100000);
    EXPECT_EQ(Code_Variable_FindOrAddGlobal("speed"), 9);
    EXPECT_EQ(Code_Variable_FindOrAddGlobal("level"), 100000);
    EXPECT_EQ(Code_Variable_FindOrAddGlobal("lap"), 100001);
    EXPECT_EQ(Code_Variable_FindOrAddGlobal("level"), 100000);  // found, nothing added
    // Only "level" and "lap" count: "speed" resolved to a built-in and the second "level" was
    // found.
    EXPECT_EQ(Code_Variable_GlobalCount(), 2);
    EXPECT_STREQ(Code_Variable_GetName(nullptr, 100001), "lap");  // the global table names ids
    Code_Variable_SetUnifiedNames(true);
    EXPECT_STREQ(Code_Variable_GetName(nullptr, 100001), "mana");  // the instance table names ids
    EXPECT_STREQ(Code_Variable_GetName(nullptr, 100002), "<unknown variable>");
}

TEST_F(Variables, WritesOnStructsMakeMembersAndOnInstancesReachTheTable) {
    ASSERT_TRUE(Load({Obj("obj_a")}));
    CInstance* instance = Instance_Create(0, 0, 0);
    QBObjectBase plain;
    RValue five;
    RValue_InitReal(&five, 5);
    EXPECT_TRUE(Variable_SetOnObject(&plain, 0, ARRAY_INDEX_NONE, &five));  // x on a struct: member 0
    ASSERT_NE(plain.FindMember(0), nullptr);
    EXPECT_EQ(plain.FindMember(0)->real, 5);
    // Index 15 is the built-in id, which is not settable. On an instance the write goes through
    // the built-in table and throws, where a plain struct would simply gain a member.
    EXPECT_NE(ErrorOf([&] { Variable_SetOnObject(instance, 15, ARRAY_INDEX_NONE, &five); })
                  .find("unable to set built in variable id"),
              std::string::npos);
    // The refused write must not fall back to storing a member under key 15.
    EXPECT_EQ(instance->FindMember(15), nullptr);
    const int32_t hp = Code_Variable_FindSlotByName(nullptr, "hp");
    EXPECT_TRUE(Variable_SetOnObject(instance, hp, ARRAY_INDEX_NONE, &five));
    RValue out;
    RValue_InitUndefined(&out);
    EXPECT_TRUE(Variable_GetOnObject(instance, hp, ARRAY_INDEX_NONE, &out, false, false));
    EXPECT_EQ(Real(out), 5);
    // Nothing was stored under hp + 1. The failed read returns false and also replaces the 5 left
    // in out, so a caller cannot mistake an old result for a new one.
    EXPECT_FALSE(Variable_GetOnObject(instance, hp + 1, ARRAY_INDEX_NONE, &out, false, false));
    EXPECT_EQ(RValue_Kind(&out), KIND_UNSET);
}

TEST_F(Variables, CheckedReadsByTargetId) {
    ASSERT_TRUE(Load({Obj("obj_a"), Obj("obj_b")}));
    CInstance* instance = Instance_Create(0, 0, 0);
    const int32_t hp = Code_Variable_FindSlotByName(nullptr, "hp");
    RValue seven, out;
    RValue_InitReal(&seven, 7);
    Variable_SetOnObject(instance, hp, ARRAY_INDEX_NONE, &seven);

    // The value 42 is a marker: it tells a read that leaves out alone from one that stores
    // undefined. Both of the next two reads return true, so the return value cannot tell them
    // apart.
    RValue_InitReal(&out, 42);
    EXPECT_TRUE(Variable_GetOnIdChecked(instance->m_id + 1000, hp, ARRAY_INDEX_NONE, &out, false, false));
    EXPECT_EQ(Real(out), 42);  // a missing instance leaves out as it was
    EXPECT_TRUE(Variable_GetOnIdChecked(TARGET_NOONE, hp, ARRAY_INDEX_NONE, &out, false, false));
    EXPECT_EQ(RValue_Kind(&out), KIND_UNDEFINED);
    EXPECT_TRUE(Variable_GetOnIdChecked(instance->m_id, hp, ARRAY_INDEX_NONE, &out, false, false));
    EXPECT_EQ(Real(out), 7);
    // out is cleared so that the 7 expected next cannot be left over from the previous read.
    RValue_InitUndefined(&out);
    EXPECT_TRUE(Variable_GetOnIdChecked(0, hp, ARRAY_INDEX_NONE, &out, false, false));  // object 0's first
    EXPECT_EQ(Real(out), 7);
    // The message lists the target, the variable id and the array index, so -1 is TARGET_SELF and
    // -2147483648 is how ARRAY_INDEX_NONE prints.
    EXPECT_NE(ErrorOf([&] { Variable_GetOnIdChecked(TARGET_SELF, hp, ARRAY_INDEX_NONE, &out, false, false); })
                  .find("Variable Get -1 (" + std::to_string(hp) + ", -2147483648)"),
              std::string::npos);
    // The unchecked read reports an object without instances by returning false and raising the
    // not-found flag, and does not throw.
    EXPECT_FALSE(Variable_GetOnId(1, hp, ARRAY_INDEX_NONE, &out, false, false));  // obj_b has none
    EXPECT_TRUE(Variable_NotFound());
}

TEST_F(Variables, WritesByTargetIdReachEveryInstanceOrReport) {
    ASSERT_TRUE(Load({Obj("obj_a"), Obj("obj_b", 0)}));
    CInstance* a = Instance_Create(0, 0, 0);
    CInstance* b = Instance_Create(0, 0, 1);
    const int32_t hp = Code_Variable_FindSlotByName(nullptr, "hp");
    RValue three;
    RValue_InitReal(&three, 3);
    EXPECT_TRUE(Variable_SetOnId(0, hp, ARRAY_INDEX_NONE, &three));  // the object and its child
    EXPECT_EQ(a->FindMember(hp)->real, 3);
    EXPECT_EQ(b->FindMember(hp)->real, 3);
    // Only objects 0 and 1 are loaded, so 7 names no object and the message prints '(null)' for
    // its name.
    EXPECT_NE(ErrorOf([&] { Variable_SetOnId(7, hp, ARRAY_INDEX_NONE, &three); })
                  .find("Unable to find any instance for object index '7' name '(null)'"),
              std::string::npos);
    EXPECT_NE(ErrorOf([&] { Variable_SetOnId(123456, hp, ARRAY_INDEX_NONE, &three); })
                  .find("Unable to find any instance for object index '123456'"),
              std::string::npos);
    // This negative target returns false without an error; an exception here would escape and fail
    // the test.
    EXPECT_FALSE(Variable_SetOnId(-7, hp, ARRAY_INDEX_NONE, &three));
}

TEST_F(Variables, TargetNamesForByteCodeMessages) {
    ASSERT_TRUE(Load({Obj("obj_a")}));
    CInstance* instance = Instance_Create(0, 0, 0);
    EXPECT_STREQ(Variable_GetTargetName(TARGET_SELF, instance, instance), "obj_a");
    QBObjectBase script, plain, method;
    // The names cover three rules: the "txl_Script_" prefix is cut off, a "___struct___" name with
    // its number becomes "struct", and a method is called "function" by its kind, with no class
    // name set.
    script.m_className = "txl_Script_scr_point";
    plain.m_className = "___struct___12";
    method.m_kind = OBJECT_KIND_METHOD;
    EXPECT_STREQ(Variable_GetTargetName(TARGET_SELF, &script, nullptr), "scr_point");
    EXPECT_STREQ(Variable_GetTargetName(TARGET_SELF, &plain, nullptr), "struct");
    // TARGET_OTHER is answered from the third argument, so the second may be null here; the
    // TARGET_SELF calls above use the second and leave the third null.
    EXPECT_STREQ(Variable_GetTargetName(TARGET_OTHER, nullptr, &method), "function");
    RValue out;
    RValue_InitUndefined(&out);
    Variable_GetOnId(instance->m_id, 100000, ARRAY_INDEX_NONE, &out, false, false);  // clears the flag
    EXPECT_FALSE(Variable_NotFound());
    // Asking for the name of TARGET_NOONE raises the not-found flag as a side effect, which is why
    // the flag had to be down beforehand.
    EXPECT_STREQ(Variable_GetTargetName(TARGET_NOONE, instance, instance), "<unknown_object>");
    EXPECT_TRUE(Variable_NotFound());
}

// The not-found flag outlives the read that set it, by design; the end of a run clears it, so a
// later run's failed read of self reports the read, not a missing instance.
TEST_F(Variables, TheEndOfARunClearsTheNotFoundFlag) {
    ASSERT_TRUE(Load({Obj("obj_a")}));
    CInstance* instance = Instance_Create(0, 0, 0);
    const int32_t hp = Code_Variable_FindSlotByName(nullptr, "hp");
    RValue out;
    RValue_InitUndefined(&out);
    // This call is made only to raise the flag, leaving the state a failed lookup in an earlier
    // run would leave.
    EXPECT_STREQ(Variable_GetTargetName(TARGET_NOONE, instance, instance), "<unknown_object>");
    const std::string selfRead = "Variable Get -1 (" + std::to_string(hp) + ", -2147483648)";
    // While the flag is up, the failed read of self is blamed on a missing instance. After the
    // reset the identical call must produce selfRead.
    const std::string stale =
        ErrorOf([&] { Variable_GetOnIdChecked(TARGET_SELF, hp, ARRAY_INDEX_NONE, &out, false, false); });
    EXPECT_NE(stale.find("Unable to find any instance"), std::string::npos) << stale;
    Variable_Access_Reset();
    EXPECT_FALSE(Variable_NotFound());
    EXPECT_NE(ErrorOf([&] { Variable_GetOnIdChecked(TARGET_SELF, hp, ARRAY_INDEX_NONE, &out, false, false); })
                  .find(selfRead),
              std::string::npos);
}

// Adds a global object holding 10, 11 and 12 under keys 0 to 2. The values differ so that a block
// restored in the wrong order would show.
class GlobalBlock : public Variables {
protected:
    void SetUp() override {
        Variables::SetUp();
        // The fixture owns this object. It must exist before the loop below, because Set writes
        // through g_GlobalObject.
        g_GlobalObject = new QBObjectBase();
        Variable_Global_Init();
        Variable_Global_SetCount(3);
        for (int32_t i = 0; i < 3; ++i) Set(i, 10 + i);
    }
    void TearDown() override {
        delete g_GlobalObject;
        // The pointer is cleared so that the base TearDown and later tests do not see a deleted
        // object.
        g_GlobalObject = nullptr;
        Variables::TearDown();
    }
    static void Set(int32_t key, double n) {
        RValue v;
        RValue_InitReal(&v, n);
        RValue_Assign(g_GlobalObject->GetOwnMemberSlot(key), &v);
    }
    static double Get(int32_t key) { return Real(*g_GlobalObject->GetOwnMemberSlot(key)); }
};

TEST_F(GlobalBlock, SavedBlockRoundTripsAndRefusesAnotherCount) {
    IBuffer buffer(1, BUFFER_GROW, 1);
    Variable_Global_Serialise(&buffer);
    // The values are overwritten so that 10 and 12 can only come back from the buffer. Writing
    // left the position at the end of the block, hence the seek before reading.
    for (int32_t i = 0; i < 3; ++i) Set(i, 0);
    buffer.Seek(BUFFER_SEEK_START, 0);
    EXPECT_TRUE(Variable_Global_Deserialise(&buffer));
    EXPECT_EQ(Get(0), 10);
    EXPECT_EQ(Get(2), 12);
    EXPECT_FALSE(Variable_Global_IsFlagged(100000));

    // 99 differs from the saved 10, so it shows whether anything was loaded. The block was saved
    // with three globals and the count is now four, which must be refused before the first value
    // is assigned.
    Set(0, 99);
    Variable_Global_SetCount(4);
    buffer.Seek(BUFFER_SEEK_START, 0);
    EXPECT_EQ(ErrorOf([&] { Variable_Global_Deserialise(&buffer); }), "Save game format has changed");
    EXPECT_EQ(Get(0), 99);  // untouched
}

TEST_F(GlobalBlock, CorruptFlagCountChangesNothing) {
    IBuffer buffer(1, BUFFER_GROW, 1);
    Variable_Global_Serialise(&buffer);
    // The flag count follows the three values; make it claim far more than the buffer holds.
    const int32_t flagCountAt = buffer.m_position - 10000 * 4 - 4;
    // The count lies 10000 * 4 + 4 = 40004 bytes before the end of the block, directly in front of
    // the words it counts.
    buffer.Seek(BUFFER_SEEK_START, flagCountAt);
    RValue huge;
    // 1 << 30 is still positive as an int32, so a sign check does not catch it. Multiplied by four
    // bytes it wraps to 0 in 32 bits, so a size check must use wider arithmetic or divide.
    RValue_InitReal(&huge, 1 << 30);
    buffer.Write(BUFFER_S32, &huge);
    for (int32_t i = 0; i < 3; ++i) Set(i, 0);
    buffer.Seek(BUFFER_SEEK_START, 0);
    // A corrupt count returns false, unlike a changed number of globals, which throws. The zero
    // checked next shows that the saved 11 was not applied before the refusal.
    EXPECT_FALSE(Variable_Global_Deserialise(&buffer));
    EXPECT_EQ(Get(1), 0);
}

}  // namespace
