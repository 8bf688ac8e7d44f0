// Ini files: sections of name=value keys kept in memory, one current file for the script
// built-ins, written back into the save area when it changed.
#pragma once

#include <cstdint>
#include <string>

#include "LoadSave.h"

struct IniKey {
    IniKey* next = nullptr;
    std::string name;
    std::string value;
};

struct IniSection {
    IniSection* next = nullptr;
    IniKey* keys = nullptr;  // newest first
    std::string name;
};

// Sections and the keys within them are kept newest first, so a file read and written back
// comes out in reverse order; names compare byte for byte.
class IniFile {
public:
    IniFile() = default;                  // no name: never written
    // Reads the file (save area first, then shipped). One in the save area that is there but
    // cannot be read is never written over.
    explicit IniFile(const char* name);
    ~IniFile();
    IniFile(const IniFile&) = delete;
    IniFile& operator=(const IniFile&) = delete;

    void OpenFromString(const char* text);
    // Parses the text given, or the named file when none was; false when there is neither.
    bool Parse();
    IniSection* FindSection(const char* section) const;
    IniKey* FindKey(const char* section, const char* key) const;
    bool WriteKey(const char* section, const char* key, const char* value);
    bool DeleteKey(const char* section, const char* key);
    bool DeleteSection(const char* section);
    // The whole file as written; writes it when it changed and has a name. A failed write
    // (*writeFailed set) leaves the file on disk as it was and the ini still changed.
    std::string Save(bool* writeFailed = nullptr);
    void FreeSections();

    const IniSection* Sections() const { return sections_; }
    bool Dirty() const { return dirty_; }
    bool HasName() const { return hasName_; }

private:
    void SkipBlanks();
    bool ReadSection();
    bool ReadKey();

    std::string name_;
    bool hasName_ = false;
    IniSection* sections_ = nullptr;
    std::string text_;
    bool hasText_ = false;
    size_t pos_ = 0;
    int32_t line_ = 0;
    bool dirty_ = false;
    FileReadStatus unread_ = FileReadStatus::Ok;  // why a file that is there was not read
};

// The script built-ins' current file (null when none is open).
IniFile* Ini_Current();
// Closes the current file (writing it when it changed) and opens a new one.
void TXL_ini_open(const char* name);
void Ini_OpenFromString(const char* text);
double TXL_ini_read_real(const char* section, const char* key, double fallback);
bool TXL_ini_write_real(const char* section, const char* key, double value);
// Closes the current file; its text as written, empty when none was open or when its changes
// could not be written (the file on disk then stays as it was).
std::string Ini_Close();
void Ini_RegisterFunctions();
