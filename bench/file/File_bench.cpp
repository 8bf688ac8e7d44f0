// Reading text files line by line through the built-ins, parsing ini text and CSV text into a
// grid, each beside a plain baseline over the same bytes: lines split with memchr into
// strings, "name=value" lines split into pairs, and CSV rows split into vectors of strings.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "Code_Function.h"
#include "Code_String.h"
#include "Function_Csv.h"
#include "Function_DS.h"
#include "Function_File.h"
#include "Function_Ini.h"

namespace {

std::string TextOfLines(int lines) {
    std::string text;
    for (int i = 0; i < lines; ++i) text += "line number " + std::to_string(i) + " with some words\r\n";
    return text;
}

// Makes a one-argument call by passing the address of its own parameter as a one-element argument
// array. The result belongs to the caller, who has to free it when it may hold a string.
RValue Call(int id, RValue* arg) {
    RValue result;
    RValue_InitUndefined(&result);
    Function_CallByIndex(nullptr, nullptr, result, 1, id, &arg);
    return result;
}

int IdOf(const char* name) {
    int id = -1;
    Function_Find(name, &id);
    return id;
}

void BM_ReadlnBuiltin(benchmark::State& state) {
    // The table is emptied and refilled with the file built-ins before any name is looked up,
    // because the ids belong to the table as it stands. They are found once, outside the loop, so
    // the search by name is not timed.
    Function_FreeTable();
    InitFunctions_File();
    const int open = IdOf("file_text_open_from_string"), readln = IdOf("file_text_readln"),
              eof = IdOf("file_text_eof"), close = IdOf("file_text_close");
    const std::string text = TextOfLines(1000);
    RValue source;
    RValue_InitUndefined(&source);
    RValue_SetString(&source, text.c_str());
    for (auto _ : state) {
        // Opening and closing are inside the timed loop: each iteration reads the whole text
        // through a handle of its own.
        RValue id = Call(open, &source);
        for (;;) {
            // The end is tested before each read, so a line costs two built-in calls, not one.
            RValue at = Call(eof, &id);
            if (at.real != 0) break;
            RValue line = Call(readln, &id);
            benchmark::DoNotOptimize(line.str);
            // Each line comes back as a string value; without this free every line read would stay
            // allocated.
            RValue_Free(&line);
        }
        RValue ignored = Call(close, &id);
        RValue_Free(&ignored);
    }
    RValue_Free(&source);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
    Function_FreeTable();
}
BENCHMARK(BM_ReadlnBuiltin);

void BM_ReadlnBaseline(benchmark::State& state) {
    const std::string text = TextOfLines(1000);
    for (auto _ : state) {
        const char* p = text.data();
        const char* end = p + text.size();
        while (p < end) {
            const char* lf = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)));
            // The piece runs to one past the LF, so the string keeps its line ending. Text after
            // the last LF would run to the end.
            const char* stop = lf ? lf + 1 : end;
            std::string line(p, stop);
            benchmark::DoNotOptimize(line.data());
            p = stop;
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_ReadlnBaseline);

// Makes 20 sections of 25 keys, 500 pairs in all, with the same key names repeated in each
// section.
std::string IniText() {
    std::string text;
    for (int s = 0; s < 20; ++s) {
        text += "[section" + std::to_string(s) + "]\r\n";
        for (int k = 0; k < 25; ++k) text += "key" + std::to_string(k) + " = value " + std::to_string(k) + "\r\n";
    }
    return text;
}

void BM_IniParse(benchmark::State& state) {
    const std::string text = IniText();
    for (auto _ : state) {
        // A new object for each iteration, so no parse starts with sections left by the one
        // before; its destruction is timed too.
        IniFile ini;
        ini.OpenFromString(text.c_str());
        benchmark::DoNotOptimize(ini.Sections());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_IniParse);

void BM_IniBaseline(benchmark::State& state) {
    const std::string text = IniText();
    for (auto _ : state) {
        std::vector<std::pair<std::string, std::string>> pairs;
        size_t at = 0;
        while (at < text.size()) {
            size_t end = text.find('\n', at);
            if (end == std::string::npos) end = text.size();
            // The search is not limited to the current line. For "[section0]" the LF is at 11 and
            // the next '=' is at 17, on the line after, so the test against end skips the header.
            // A result of npos fails the same test.
            const size_t eq = text.find('=', at);
            // Nothing is trimmed: "key0 = value 0" gives "key0 " and " value 0" with its CR.
            if (eq < end) pairs.emplace_back(text.substr(at, eq - at), text.substr(eq + 1, end - eq - 1));
            at = end + 1;
        }
        benchmark::DoNotOptimize(pairs.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_IniBaseline);

std::string CsvText() {
    std::string text;
    for (int r = 0; r < 200; ++r) {
        for (int c = 0; c < 10; ++c) {
            if (c) text += ',';
            // Columns 0, 3, 6 and 9 are quoted and hold a comma, so a parser that split on every
            // comma would find 14 cells in a row, not 10.
            text += c % 3 ? "plain" : "\"quoted, text\"";
        }
        text += "\r\n";
    }
    return text;
}

void BM_CsvParse(benchmark::State& state) {
    const std::string text = CsvText();
    for (auto _ : state) {
        benchmark::DoNotOptimize(CSV_ParseToGrid(text.data(), text.size()));
        // Freed inside the loop so that grids do not pile up over the iterations; the cost counts,
        // as the destruction of the vectors does in the baseline.
        DS_FreeAllGrids();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_CsvParse);

void BM_CsvBaseline(benchmark::State& state) {
    const std::string text = CsvText();
    for (auto _ : state) {
        // Starts with one row of one empty cell, so that back() is valid for the first character.
        std::vector<std::vector<std::string>> rows(1, std::vector<std::string>(1));
        bool quoted = false;
        for (char c : text) {
            // A quote switches the state and is itself dropped. Outside quotes a comma opens a
            // cell, an LF opens a row and a CR is dropped; inside quotes all three are kept as
            // text. The LF that ends the last line opens one more row, so 200 lines leave 201.
            if (c == '"') quoted = !quoted;
            else if (!quoted && c == ',') rows.back().emplace_back();
            else if (!quoted && c == '\n') rows.emplace_back(1);
            else if (quoted || c != '\r') rows.back().back() += c;
        }
        benchmark::DoNotOptimize(rows.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_CsvBaseline);

}  // namespace
