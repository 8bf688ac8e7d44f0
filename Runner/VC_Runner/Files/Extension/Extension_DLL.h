// Native libraries of extension functions: finding and loading them, telling why one would not
// load, binding their functions and calling them with script values.
//
// Libraries load only from the program's own folder and only by plain file name: never from the
// save area or any other folder that scripts or downloads can write to. A Windows library name
// ("x.dll") is looked for as the matching shared object ("x.so", then "libx.so").
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "Code_Main.h"

struct DLL_RFunction {
    std::string libraryPath;  // the path it was loaded from
    void* module = nullptr;   // null once freed
    std::string functionName;
    void* entry = nullptr;
    int32_t decoration = 0;  // 0 plain name, 1 standard-call name, 2 built-in signature
    int32_t argCount = 0;
    int32_t argKinds[16] = {};  // non-zero: string
    bool returnsString = false;
};

// The folder libraries load from (with its separator): the running program's own folder, never
// the game file's; tests name another with DLL_SetLibraryFolder ("" for the program's again).
void DLL_SetLibraryFolder(const std::string& folder);
const std::string& DLL_LibraryFolder();
const std::string& DLL_ProgramFolder();  // empty when the system does not say

// The handle of the library, loaded (or with reuse, shared with an earlier function) from the
// library folder; null after one console line saying why. The path tried is written to outPath.
void* DLL_Load(const char* name, const char* functionName, bool reuse, std::string* outPath);
// True when a plain library name names a file in the library folder (as any of its forms).
bool DLL_LibraryExists(const char* name);
// Why the file at path would not load here, or the empty text when it looks like a library
// for this machine. Covers shared objects (ELF) and Windows libraries (PE).
std::string DLL_InspectFile(const char* path);
const char* DLL_GetMachineName(uint32_t peMachine);
const char* DLL_GetElfMachineName(uint32_t elfMachine);
// How many times a failing path was inspected (the diagnosis is kept for the last one).
int DLL_InspectionCount();

void* DLL_FindEntryPoint(void* module, const char* path, const char* name, int32_t* decoration, int argCount,
                         const int32_t* argKinds);
// The function's index in the bound-function table, -1 on failure (printed).
int32_t DLL_Define(const char* library, const char* function, bool callingFlag, int argCount, const int32_t* argKinds,
                   bool returnsString);
void DLL_Call(QBObjectBase* self, QBObjectBase* other, int32_t index, int argc, RValue* args, RValue* result);
void DLL_Free(const char* library);
// 0 when the library's export was found and called with the text, -1 otherwise. The library
// stays loaded until DLL_Reset.
int32_t DLL_CallStringExport(const char* library, const char* exportName, const char* text);
const DLL_RFunction* DLL_GetFunction(int32_t index);
int32_t DLL_FunctionCount();
// Unloads every library and forgets every binding (tests; program end).
void DLL_Reset();
