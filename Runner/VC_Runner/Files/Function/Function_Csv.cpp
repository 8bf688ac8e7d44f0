#include "Function_Csv.h"

#include <string>
#include <vector>

#include "Code_Args.h"
#include "Code_Error.h"
#include "Code_Function.h"
#include "Code_String.h"
#include "Console.h"
#include "Function_DS.h"
#include "LoadSave.h"
#include "MemoryManager.h"

namespace {

// Larger grids are refused before anything is made: a short file of commas and line ends
// must not ask for gigabytes.
constexpr int64_t kCsvMaxCells = int64_t(1) << 24;

struct Span {
    size_t start, end;
};

// The rows of the text: line ends outside quotes end a row that holds at least one byte, so
// blank lines are skipped and CR LF ends one row; a quote opens a quoted part in which two
// quotes are one escaped quote and any other quote closes it.
std::vector<Span> SplitRows(const char* text, size_t length) {
    std::vector<Span> rows;
    bool quoted = false;
    size_t start = 0;
    bool filled = false;
    for (size_t i = 0; i < length; ++i) {
        const char c = text[i];
        if (quoted) {
            if (c == '"') {
                if (i + 1 < length && text[i + 1] == '"') ++i;
                else quoted = false;
            }
            continue;
        }
        if (c == '\r' || c == '\n') {
            if (filled) rows.push_back({start, i});
            filled = false;
            continue;
        }
        if (!filled) start = i;
        filled = true;
        if (c == '"') quoted = true;
    }
    if (filled) rows.push_back({start, length});
    return rows;
}

// The fields of one row with the quoting taken away.
std::vector<std::string> SplitFields(const char* text, Span row) {
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (size_t i = row.start; i < row.end; ++i) {
        const char c = text[i];
        if (quoted) {
            if (c != '"') fields.back() += c;
            else if (i + 1 < row.end && text[i + 1] == '"') {
                fields.back() += '"';
                ++i;
            } else {
                quoted = false;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    return fields;
}

int64_t CommasOutsideQuotes(const char* text, Span row) {
    int64_t commas = 0;
    bool quoted = false;
    for (size_t i = row.start; i < row.end; ++i) {
        if (text[i] == '"') quoted = !quoted;  // an escaped pair toggles twice
        else if (text[i] == ',' && !quoted) ++commas;
    }
    return commas;
}

void F_LoadCsv(RValue& result, QBObjectBase*, QBObjectBase*, int, RValue* args) {
    RValue_SetReal(&result, -1);
    if (RValue_Kind(&args[0]) != KIND_STRING) {
        Error_ReportText("load_csv - parameter should be a filename");
        return;
    }
    const int32_t grid = CSV_LoadToGrid(RValue_GetString(&args[0]));
    if (grid < 0) return;
    RValue_InitInt64(&result, Ref_Make(REF_DS_GRID, grid));
    result.kind = KIND_REF;
}

}  // namespace

int32_t CSV_ParseToGrid(const char* text, size_t length) {
    if (!text) return -1;
    for (size_t i = 0; i < length; ++i)
        if (text[i] == '\0') {
            length = i;  // the text ends at a zero byte
            break;
        }
    const std::vector<Span> rows = SplitRows(text, length);
    if (rows.empty()) return -1;
    const int64_t width = 1 + CommasOutsideQuotes(text, rows[0]);
    const int64_t height = int64_t(rows.size());
    if (width > kCsvMaxCells / height) {
        g_DebugConsole->Output("load_csv: %lld x %lld fields are too many for a grid\n", (long long)width,
                               (long long)height);
        return -1;
    }
    const int32_t grid = TXL_ds_grid_create(int32_t(width), int32_t(height));
    if (grid < 0) return -1;
    RValue cell;
    RValue_InitUndefined(&cell);
    for (size_t y = 0; y < rows.size(); ++y) {
        const std::vector<std::string> fields = SplitFields(text, rows[y]);
        for (size_t x = 0; x < fields.size() && int64_t(x) < width; ++x) {
            RValue_SetString(&cell, fields[x].c_str());
            TXL_ds_grid_set(grid, int32_t(x), int32_t(y), &cell);
        }
    }
    RValue_Free(&cell);
    return grid;
}

int32_t CSV_LoadToGrid(const char* name) {
    if (!name) return -1;
    int32_t size = 0;
    uint8_t* block = nullptr;
    if (LoadSave_FileExists(name, 0)) block = LoadSave_ReadSaveFile(name, &size, 0);
    else if (LoadSave_BundleFileExists(name)) block = LoadSave_ReadBundleFile(name, &size);
    if (!block) return -1;
    const int32_t grid = CSV_ParseToGrid(reinterpret_cast<const char*>(block), size_t(size));
    MemoryManager_Free(block);
    return grid;
}

void Csv_RegisterFunctions() { Function_Add("load_csv", F_LoadCsv, 1, true); }
