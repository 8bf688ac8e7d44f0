/*
 * Parses ini text into linked lists of sections and keys, edits them in memory and turns them back
 * into text, with the script built-ins on top. The built-ins share one current file: opening
 * another closes the one before, which saves it if it changed. Parsing is a single forward pass
 * over text_ with pos_ and line_ as its cursor, and the text is dropped once the lists are built.
 * Edits set dirty_, and Save clears it only after a write that worked, so a failed write can be
 * tried again while the file stays open.
 */
#include "Function_Ini.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <type_traits>

#include "Code_Args.h"
#include "Code_Error.h"
#include "Code_Function.h"
#include "Code_String.h"
#include "LoadSave.h"
#include "LoadSave_Write.h"
#include "MemoryManager.h"

namespace {

// The comment signs count as blank, so the loop in SkipBlanks also enters on them and can drop the
// whole comment from there.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '#' || c == ';'; }

// Frees a whole chain and leaves head null. Each section's keys go first; the compile-time test
// keeps that step out of the IniKey version, which has no keys member.
template <typename Node>
void FreeList(Node*& head) {
    while (Node* node = head) {
        head = node->next;
        if constexpr (std::is_same_v<Node, IniSection>) FreeList(node->keys);
        delete node;
    }
}

// Unlinks the first node named name; true when one was removed.
template <typename Node>
bool RemoveFirst(Node*& head, const char* name) {
    // link is the address of the pointer that leads to the node, so the head is unlinked the same
    // way as a node further in.
    for (Node** link = &head; *link; link = &(*link)->next) {
        if ((*link)->name != name) continue;
        Node* node = *link;
        *link = node->next;
        // FreeList follows next to the end of the chain, so without this cut the rest of the list
        // would be deleted too.
        node->next = nullptr;
        FreeList(node);
        return true;
    }
    return false;
}

}  // namespace

// A null name becomes an empty one that still counts as a name; Parse and Save test for empty
// themselves and leave the disk alone then.
IniFile::IniFile(const char* name) : name_(name ? name : ""), hasName_(true) { Parse(); }

IniFile::~IniFile() { FreeSections(); }

// hasText_ tells Parse that text was given, even an empty one, so it does not turn to a file.
void IniFile::OpenFromString(const char* text) {
    text_ = text ? text : "";
    hasText_ = true;
    Parse();
}

void IniFile::FreeSections() {
    FreeList(sections_);
    text_.clear();
    hasText_ = false;
}

// Moves pos_ to the next character that is neither blank nor in a comment. line_ must go up for
// each line feed passed, because ReadKey compares it to see whether a value is on the key's own
// line.
void IniFile::SkipBlanks() {
    const size_t length = text_.size();
    while (pos_ < length && IsBlank(text_[pos_])) {
        const char c = text_[pos_];
        if (c == '#' || c == ';') {
            // A comment runs to its line end, which goes with it (CR LF as one).
            while (pos_ < length && text_[pos_] != '\r' && text_[pos_] != '\n') ++pos_;
            if (pos_ < length && text_[pos_] == '\r') ++pos_;
            if (pos_ < length && text_[pos_] == '\n') {
                ++pos_;
                ++line_;
            }
            continue;
        }
        if (c == '\n') ++line_;
        ++pos_;
    }
}

// Takes the next bracketed name as a new section at the head of the list, where ReadKey then adds
// its keys. A repeated name gets a second node, and lookups find the later one first.
bool IniFile::ReadSection() {
    SkipBlanks();
    const size_t open = text_.find('[', pos_);
    // A missing '[' hands its npos on to close, so one test below covers both brackets.
    const size_t close = open == std::string::npos ? open : text_.find(']', open + 1);
    if (close == std::string::npos) {
        pos_ = text_.size();  // no header, or one left open: parsing ends here
        return false;
    }
    auto* section = new IniSection;
    // For "[a]" open is 0 and close is 2, so the name is one character from index 1. Blanks inside
    // the brackets stay part of the name.
    section->name = text_.substr(open + 1, close - open - 1);
    section->next = sections_;
    sections_ = section;
    pos_ = close + 1;
    return true;
}

// Reads one name=value pair into the newest section. False does not mean the end of the file:
// Parse looks at pos_ to tell a header, a dropped key and the end of the text apart.
bool IniFile::ReadKey() {
    SkipBlanks();
    const size_t length = text_.size();
    // pos_ stays on the '[' so that Parse can pass it to ReadSection.
    if (pos_ >= length || text_[pos_] == '[') return false;
    const size_t equals = text_.find('=', pos_);
    if (equals == std::string::npos) {
        pos_ = length;
        return false;
    }
    // Trims blanks before the '='. In "speed = 5" equals is 6, nameEnd drops to 5 and the name is
    // "speed".
    size_t nameEnd = equals;
    while (nameEnd > pos_ && IsBlank(text_[nameEnd - 1])) --nameEnd;
    std::string name = text_.substr(pos_, nameEnd - pos_);
    pos_ = equals + 1;
    // In "a=\nb=2" the skip after "a=" crosses the line end and stops on b. Key a is dropped, and
    // the next call starts cleanly at b.
    const int32_t lineBefore = line_;
    SkipBlanks();
    if (line_ != lineBefore) return false;  // the value would start on another line
    std::string value;
    if (pos_ < length && (text_[pos_] == '"' || text_[pos_] == '\'')) {
        const char quote = text_[pos_];
        // A quoted value runs to the same quote sign or the line end, so it may hold '#', ';' or
        // the other quote sign. What follows the closing quote on that line is ignored.
        size_t end = pos_ + 1;
        while (end < length && text_[end] != quote && text_[end] != '\r' && text_[end] != '\n') ++end;
        value = text_.substr(pos_ + 1, end - pos_ - 1);
        pos_ = end;
        if (end < length && text_[end] == quote)
            while (pos_ < length && text_[pos_] != '\r' && text_[pos_] != '\n') ++pos_;
    } else {
        size_t end = pos_;
        // An unquoted value stops at a comment sign: "5 ; hp" gives "5". pos_ is left on the ';'
        // for the next SkipBlanks to drop the comment.
        while (end < length && text_[end] != '\r' && text_[end] != '\n' && text_[end] != '#' && text_[end] != ';')
            ++end;
        size_t cut = end;
        while (cut > pos_ && (text_[cut - 1] == ' ' || text_[cut - 1] == '\t')) --cut;
        value = text_.substr(pos_, cut - pos_);
        pos_ = end;
    }
    if (!sections_) return true;  // keys before the first header are dropped
    auto* key = new IniKey;
    key->name = std::move(name);
    key->value = std::move(value);
    // Added in front, so of two keys with the same name the later one is found.
    key->next = sections_->keys;
    sections_->keys = key;
    return true;
}

bool IniFile::Parse() {
    if (!hasText_) {
        size_t size = 0;
        uint8_t* block = nullptr;
        if (hasName_ && !name_.empty()) {
            char path[2048];
            LoadSave_ResolveSavePath(path, sizeof path, name_.c_str());
            FileReadStatus status = FileReadStatus::Missing;
            if (path[0]) block = LoadSave_ReadFileLimited(path, kLoadSaveMaxWholeFile, 1, &size, &status);
            // A file that is there but cannot be read is kept from being written over with what
            // little is known of it; a link or a pipe is the writer's to refuse.
            if (status == FileReadStatus::Unreadable || status == FileReadStatus::TooLarge ||
                status == FileReadStatus::ReadError)
                unread_ = status;
            // Only a missing save falls back to the shipped file. One that exists but fails to
            // read must not be replaced by shipped values as if it were absent.
            if (!block && status == FileReadStatus::Missing) {
                int32_t shipped = 0;
                block = LoadSave_ReadBundleFile(name_.c_str(), &shipped);
                size = block ? size_t(shipped) : 0;
            }
        }
        if (!block) return false;
        text_.assign(reinterpret_cast<const char*>(block), size);
        MemoryManager_Free(block);
        hasText_ = true;
    }
    pos_ = 0;
    line_ = 0;
    // Steps over a UTF-8 byte order mark.
    if (text_.size() > 2 && text_.compare(0, 3, "\xEF\xBB\xBF") == 0) pos_ = 3;
    if (ReadSection()) {
        // The loop ends because each failed ReadKey has either moved pos_ forward or stopped on a
        // '[', which ReadSection then consumes or the break leaves.
        while (pos_ < text_.size()) {
            if (ReadKey()) continue;
            if (pos_ < text_.size() && text_[pos_] == '[' && !ReadSection()) break;
        }
    }
    text_.clear();
    text_.shrink_to_fit();
    hasText_ = false;
    return true;
}

// The match is exact and the newest section wins. The list keeps ownership, so the pointer is good
// only until that section is deleted or the sections are freed.
IniSection* IniFile::FindSection(const char* section) const {
    if (!section) return nullptr;
    for (IniSection* s = sections_; s; s = s->next)
        if (s->name == section) return s;
    return nullptr;
}

IniKey* IniFile::FindKey(const char* section, const char* key) const {
    IniSection* s = FindSection(section);
    if (!s || !key) return nullptr;
    for (IniKey* k = s->keys; k; k = k->next)
        if (k->name == key) return k;
    return nullptr;
}

bool IniFile::WriteKey(const char* section, const char* key, const char* value) {
    // Set before the flush command is looked at, so a flush reaches the disk even when no key was
    // changed before it.
    dirty_ = true;
    // This section name is a command and is not stored: INI_FILE_FLUSH with the value NOW saves at
    // once, and other keys under it are accepted and ignored.
    if (section && std::strcmp(section, "SYSTEM_COMMAND") == 0) {
        if (key && value && std::strcmp(key, "INI_FILE_FLUSH") == 0 && std::strcmp(value, "NOW") == 0) Save();
        return true;
    }
    if (!section || !key) return false;
    IniKey* k = FindKey(section, key);
    if (!k) {
        IniSection* s = FindSection(section);
        if (!s) {
            s = new IniSection;
            s->name = section;
            s->next = sections_;
            sections_ = s;
        }
        k = new IniKey;
        k->name = key;
        k->next = s->keys;
        s->keys = k;
    }
    k->value = value ? value : "";
    return true;
}

// Removes the newest key of that name, so an older duplicate becomes visible again. dirty_ is set
// only when something was removed.
bool IniFile::DeleteKey(const char* section, const char* key) {
    IniSection* s = FindSection(section);
    if (!s || !key || !RemoveFirst(s->keys, key)) return false;
    dirty_ = true;
    return true;
}

bool IniFile::DeleteSection(const char* section) {
    if (!section || !RemoveFirst(sections_, section)) return false;
    dirty_ = true;
    return true;
}

// The text is built even when nothing is written, since Ini_Close returns it. Section a with b set
// to 1 comes out as [a] and b="1", each line ended by CR LF.
std::string IniFile::Save(bool* writeFailed) {
    if (writeFailed) *writeFailed = false;
    std::string text;
    for (const IniSection* s = sections_; s; s = s->next) {
        text += "[" + s->name + "]\r\n";
        for (const IniKey* k = s->keys; k; k = k->next) text += k->name + "=\"" + k->value + "\"\r\n";
    }
    if (dirty_ && hasName_ && !name_.empty()) {
        // A write-back that fails keeps the file on disk as it was and the changes unwritten,
        // for a later flush or close to try again; the game goes on.
        bool written = false;
        // unread_ is not reset, so each save of this object is refused and reported, and dirty_
        // stays set.
        if (unread_ != FileReadStatus::Ok) {
            char path[2048];
            LoadSave_ResolveSavePath(path, sizeof path, name_.c_str());
            LoadSave_ReportNotWritten(path, "it could not be read, and what it holds would be lost",
                                      LoadSave_ReadStatusText(unread_));
        } else {
            written = LoadSave_WriteFile(name_.c_str(), text.data(), int32_t(text.size()), 0);
        }
        if (writeFailed) *writeFailed = !written;
        dirty_ = !written;
    }
    return text;
}

namespace {

// Owned here. Ini_Close deletes it, and both open functions call that before they store a new one.
IniFile* s_current = nullptr;

using Args = RValue*;

bool NeedCurrent(const char* error) {
    if (s_current) return true;
    Error_ReportText(error);
    return false;
}

constexpr const char* kReadError = "Trying to read from undefined INI file";
constexpr const char* kWriteError = "Trying to write to undefined INI file";
constexpr const char* kChangeError = "Trying to change undefined INI file";

void F_IniOpenFromString(RValue&, QBObjectBase*, QBObjectBase*, int, Args args) {
    Ini_OpenFromString(RValue_GetString(&args[0]));
}

void F_IniOpen(RValue&, QBObjectBase*, QBObjectBase*, int, Args args) { TXL_ini_open(RValue_GetString(&args[0])); }

void F_IniClose(RValue& result, QBObjectBase*, QBObjectBase*, int, Args) {
    RValue_SetString(&result, Ini_Close().c_str());
}

void F_IniReadString(RValue& result, QBObjectBase*, QBObjectBase*, int, Args args) {
    const char* section = Arg_GetString(args, 0);
    const char* key = Arg_GetString(args, 1);
    // The default goes in first, so it is the answer both without an open file and without the
    // key.
    RValue_SetString(&result, Arg_GetString(args, 2));
    if (!NeedCurrent(kReadError)) return;
    if (const IniKey* k = s_current->FindKey(section, key)) RValue_SetString(&result, k->value.c_str());
}

void F_IniReadReal(RValue& result, QBObjectBase*, QBObjectBase*, int, Args args) {
    const double fallback = Arg_GetReal(args, 2);
    RValue_SetReal(&result, fallback);
    if (!NeedCurrent(kReadError)) return;
    RValue_SetReal(&result, TXL_ini_read_real(Arg_GetString(args, 0), Arg_GetString(args, 1), fallback));
}

void F_IniWriteString(RValue&, QBObjectBase*, QBObjectBase*, int, Args args) {
    if (!NeedCurrent(kWriteError)) return;
    s_current->WriteKey(Arg_GetString(args, 0), Arg_GetString(args, 1), Arg_GetString(args, 2));
}

void F_IniWriteReal(RValue&, QBObjectBase*, QBObjectBase*, int, Args args) {
    if (!NeedCurrent(kWriteError)) return;
    TXL_ini_write_real(Arg_GetString(args, 0), Arg_GetString(args, 1), Arg_GetReal(args, 2));
}

void F_IniKeyExists(RValue& result, QBObjectBase*, QBObjectBase*, int, Args args) {
    RValue_SetBool(&result, false);
    if (!NeedCurrent(kReadError)) return;
    RValue_SetBool(&result, s_current->FindKey(Arg_GetString(args, 0), Arg_GetString(args, 1)) != nullptr);
}

void F_IniSectionExists(RValue& result, QBObjectBase*, QBObjectBase*, int, Args args) {
    RValue_SetBool(&result, false);
    if (!NeedCurrent(kReadError)) return;
    RValue_SetBool(&result, s_current->FindSection(Arg_GetString(args, 0)) != nullptr);
}

void F_IniKeyDelete(RValue&, QBObjectBase*, QBObjectBase*, int, Args args) {
    if (NeedCurrent(kChangeError)) s_current->DeleteKey(Arg_GetString(args, 0), Arg_GetString(args, 1));
}

void F_IniSectionDelete(RValue&, QBObjectBase*, QBObjectBase*, int, Args args) {
    if (NeedCurrent(kChangeError)) s_current->DeleteSection(Arg_GetString(args, 0));
}

}  // namespace

IniFile* Ini_Current() { return s_current; }

std::string Ini_Close() {
    if (!s_current) return std::string();
    bool failed = false;
    std::string text = s_current->Save(&failed);
    // The script gets an empty string for a failed write. The object is deleted all the same, so
    // the unwritten changes end here.
    if (failed) text.clear();
    delete s_current;
    s_current = nullptr;
    return text;
}

void TXL_ini_open(const char* name) {
    // Returns before the close, so an empty name leaves the current file open.
    if (!name || !*name) return;
    Ini_Close();
    s_current = new IniFile(name);
}

void Ini_OpenFromString(const char* text) {
    Ini_Close();
    // Made without a name, so Save does not write it; edits last until the close, which hands them
    // back as text.
    s_current = new IniFile;
    s_current->OpenFromString(text ? text : "");
}

double TXL_ini_read_real(const char* section, const char* key, double fallback) {
    if (!NeedCurrent(kReadError)) return fallback;
    const IniKey* k = s_current->FindKey(section, key);
    // strtod takes the leading number and ignores the rest: "12abc" gives 12 and "abc" gives 0.
    // The fallback is for a missing key, not for text that is no number.
    return k ? std::strtod(k->value.c_str(), nullptr) : fallback;
}

bool TXL_ini_write_real(const char* section, const char* key, double value) {
    if (!NeedCurrent(kWriteError)) return false;
    // %f writes out every digit before the point: the largest double needs 309, and with sign,
    // point and six decimals that is 317 characters. Small values are rounded, so 0.0000001 is
    // stored as "0.000000".
    char text[512];
    std::snprintf(text, sizeof text, "%f", value);
    return s_current->WriteKey(section, key, text);
}

// The order is the built-in table's.
void Ini_RegisterFunctions() {
    Function_Add("ini_open_from_string", F_IniOpenFromString, 1, true);
    Function_Add("ini_open", F_IniOpen, 1, true);
    Function_Add("ini_close", F_IniClose, 0, true);
    Function_Add("ini_read_string", F_IniReadString, 3, true);
    Function_Add("ini_read_real", F_IniReadReal, 3, true);
    Function_Add("ini_write_string", F_IniWriteString, 3, true);
    Function_Add("ini_write_real", F_IniWriteReal, 3, true);
    Function_Add("ini_key_exists", F_IniKeyExists, 2, true);
    Function_Add("ini_section_exists", F_IniSectionExists, 1, true);
    Function_Add("ini_key_delete", F_IniKeyDelete, 2, true);
    Function_Add("ini_section_delete", F_IniSectionDelete, 1, true);
}
