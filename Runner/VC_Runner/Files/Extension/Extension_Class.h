// The game's extension packages as the EXTN chunk declares them: each package's files, the
// functions a file offers and the package's named options.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Code_Main.h"

struct CExtensionPackage;

constexpr int32_t kExtensionArgKindString = 1;
constexpr int32_t kExtensionArgKindNumber = 2;
constexpr int kExtensionMaxArgs = 16;

struct CExtensionFunction {
    std::string name;          // what scripts call
    std::string externalName;  // the symbol in the library
    int32_t callingKind = 0;
    int32_t id = 0;
    int32_t argCount = -1;
    int32_t argKinds[kExtensionMaxArgs] = {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2};
    int32_t returnKind = kExtensionArgKindNumber;
    CExtensionPackage* package = nullptr;

    // Positions above 15 read as a number and are not stored.
    int32_t ArgKind(int index) const { return index >= 0 && index < kExtensionMaxArgs ? argKinds[index] : 2; }
    void SetArgKind(int index, int32_t kind) {
        if (index >= 0 && index < kExtensionMaxArgs) argKinds[index] = kind;
    }
};

struct CExtensionFile {
    std::string fileName;
    int32_t kind = 0;
    std::string initName, finalName;
    std::vector<std::unique_ptr<CExtensionFunction>> functions;
};

struct CExtensionOption {
    std::string name;
    std::string value;  // base64 text
    int32_t type = 0;   // 0 boolean, 1 number, 2 string
};

struct CExtensionPackage {
    CExtensionPackage();
    std::string name, version, folder, className;
    std::vector<std::unique_ptr<CExtensionFile>> files;
    std::vector<std::unique_ptr<CExtensionOption>> options;

    // The first function of that name, files in order; null when none.
    CExtensionFunction* FindFunction(const char* name) const;
};

// The package table: a slot may be empty.
std::vector<std::unique_ptr<CExtensionPackage>>& Extension_Packages();
// Drops every package (tests; a new game file).
void Extension_ClearPackages();

// Builds the package table from the chunk's payload. Offsets count from the start of the file.
// Every offset, count and text is checked against the file: false (with the reason in *error)
// for one that leaves it, and the table is left empty.
bool Extension_LoadChunk(const uint8_t* file, size_t fileSize, size_t payload, size_t payloadSize, std::string* error);

int32_t Extension_FindPackageByName(const char* name);
// The id of the first function of that name (packages, files, functions in order), or -1.
int32_t Extension_FindFunctionId(const char* name);

// Out values are left undefined for an index outside the table or a missing option.
void Extension_GetVersion(int32_t package, RValue* out);
void Extension_GetOptionCount(int32_t package, RValue* out);
void Extension_GetOptionNames(int32_t package, RValue* out);
void Extension_GetOptionValue(int32_t package, const char* option, RValue* out);
void Extension_GetOptions(int32_t package, RValue* out);
// The option found by package and option name, null when either is missing.
const CExtensionOption* Extension_FindOption(const char* package, const char* option);
// The option's value: a bool, a number or a string, undefined for an unknown type.
void Extension_ConvertOption(const CExtensionOption& option, RValue* out);
