// The script built-ins that ask about extension packages and bind and call library functions.
#include "Code_Args.h"
#include "Code_Error.h"
#include "Code_Function.h"
#include "CommandLine.h"
#include "Extension_Class.h"
#include "Extension_DLL.h"
#include "Extension_Main.h"

namespace {

// The package named by the first argument, or -2 after the argument-count report.
int32_t PackageArg(const char* builtin, int argc, int wanted, RValue* args) {
    if (argc != wanted) {
        Error_Report("%s() - requires %s argument%s to be passed in", builtin, wanted == 1 ? "one" : "two",
                     wanted == 1 ? "" : "s");
        return -2;
    }
    return Extension_FindPackageByName(Arg_GetString(args, 0));
}

void F_ExtensionExists(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    const int32_t p = PackageArg("extension_exists", argc, 1, args);
    if (p != -2) RValue_SetReal(&result, p >= 0 ? 1 : 0);
}
void F_ExtensionGetVersion(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    const int32_t p = PackageArg("extension_get_version", argc, 1, args);
    if (p != -2) Extension_GetVersion(p, &result);
}
void F_ExtensionGetOptions(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    const int32_t p = PackageArg("extension_get_options", argc, 1, args);
    if (p != -2) Extension_GetOptions(p, &result);
}
void F_ExtensionGetOptionCount(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    const int32_t p = PackageArg("extension_get_option_count", argc, 1, args);
    if (p != -2) Extension_GetOptionCount(p, &result);
}
void F_ExtensionGetOptionNames(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    const int32_t p = PackageArg("extension_get_option_names", argc, 1, args);
    if (p != -2) Extension_GetOptionNames(p, &result);
}
void F_ExtensionGetOptionValue(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    const int32_t p = PackageArg("extension_get_option_value", argc, 2, args);
    if (p != -2) Extension_GetOptionValue(p, Arg_GetString(args, 1), &result);
}

void WallpaperNotice(const char* builtin) {
    if (g_Switches.wallpaper) Error_Report("Error :: %s invalid in a Live Wallpaper\n", builtin);
}

void F_ExternalDefine(RValue& result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    RValue_SetReal(&result, -1);
    WallpaperNotice("external_define");
    if (argc < 5) {
        Error_Report("Wrong number of arguments to external_define()");
        return;
    }
    const char* library = Arg_GetString(args, 0);
    const char* function = Arg_GetString(args, 1);
    const int32_t callType = Arg_GetInt32(args, 2);
    const int32_t resultType = Arg_GetInt32(args, 3);
    const int32_t count = Arg_GetInt32(args, 4);
    if (argc != count + 5) {
        Error_Report("Wrong number of arguments to external_define()");
        return;
    }
    if (count > 16) {
        Error_Report("DLL functions can have at most 16 arguments");
        return;
    }
    int32_t kinds[16] = {};
    for (int32_t i = 0; i < count; ++i) {
        const int32_t type = Arg_GetInt32(args, 5 + i);
        if (count > 4 && type != 0) {
            Error_Report("DLL functions with more than 4 arguments cannot have string arguments");
            return;
        }
        kinds[i] = type == 1;
    }
    const int32_t index = DLL_Define(library, function, callType != 0, count, kinds, resultType == 1);
    RValue_SetReal(&result, index);
    if (index == -1) Error_Report("Error defining an external function.");
}

void F_ExternalCall(RValue& result, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args) {
    WallpaperNotice("external_call");
    if (argc < 1) return;
    const int32_t index = Arg_GetInt32(args, 0);
    if (index < 0) {
        RValue_SetReal(&result, -1);
        return;
    }
    DLL_Call(self, other, index, argc - 1, args + 1, &result);
}

void F_ExternalFree(RValue&, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    WallpaperNotice("external_free");
    DLL_Free(Arg_GetString(args, 0));
}

}  // namespace

void Extension_RegisterPackageFunctions() {
    Function_Add("extension_exists", F_ExtensionExists, 1, false);
    Function_Add("extension_get_version", F_ExtensionGetVersion, 1, false);
    Function_Add("extension_get_options", F_ExtensionGetOptions, 1, false);
    Function_Add("extension_get_option_count", F_ExtensionGetOptionCount, 1, false);
    Function_Add("extension_get_option_names", F_ExtensionGetOptionNames, 1, false);
    Function_Add("extension_get_option_value", F_ExtensionGetOptionValue, 2, false);
}

void Extension_RegisterExternalFunctions() {
    Function_Add("external_define", F_ExternalDefine, -1, false);
    Function_Add("external_call", F_ExternalCall, -1, false);
    Function_Add("external_free", F_ExternalFree, 1, false);
}
