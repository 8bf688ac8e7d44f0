#include "ExtensionChunk.h"

namespace datafile {

std::string base64(const std::string& text) {
    static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < text.size(); i += 3) {
        uint32_t n = uint32_t(uint8_t(text[i])) << 16;
        if (i + 1 < text.size()) n |= uint32_t(uint8_t(text[i + 1])) << 8;
        if (i + 2 < text.size()) n |= uint8_t(text[i + 2]);
        out += kDigits[n >> 18 & 63];
        out += kDigits[n >> 12 & 63];
        out += i + 1 < text.size() ? kDigits[n >> 6 & 63] : '=';
        out += i + 2 < text.size() ? kDigits[n & 63] : '=';
    }
    return out;
}

ExtensionPackage single_function_package(const std::string& package, const std::string& file_name,
                                         const std::string& function, std::vector<int32_t> arg_kinds) {
    ExtensionPackage p;
    p.name = package;
    ExtensionFile f;
    f.file_name = file_name;
    ExtensionFunction fn;
    fn.name = fn.external_name = function;
    fn.arg_kinds = std::move(arg_kinds);
    f.functions.push_back(std::move(fn));
    p.files.push_back(std::move(f));
    return p;
}

void write_extensions(DataFileWriter& w, const std::vector<std::optional<ExtensionPackage>>& packages) {
    Chunk& chunk = w.chunk("EXTN");
    std::vector<Slot> slots = chunk.list(uint32_t(packages.size()));
    for (size_t i = 0; i < packages.size(); ++i) {
        if (!packages[i]) continue;
        const ExtensionPackage& p = *packages[i];
        w.point(slots[i], chunk.here());
        chunk.str(p.folder).str(p.name).str(p.version).str(p.class_name);
        Slot fileList = chunk.offset_slot(), optionList = chunk.offset_slot();

        w.point(fileList, chunk.here());
        std::vector<Slot> fileSlots = chunk.list(uint32_t(p.files.size()));
        for (size_t f = 0; f < p.files.size(); ++f) {
            if (!p.files[f]) continue;
            const ExtensionFile& file = *p.files[f];
            w.point(fileSlots[f], chunk.here());
            chunk.str(file.file_name).str(file.final_name).str(file.init_name).i32(file.kind);
            std::vector<Slot> functionSlots = chunk.list(uint32_t(file.functions.size()));
            for (size_t k = 0; k < file.functions.size(); ++k) {
                const ExtensionFunction& fn = file.functions[k];
                w.point(functionSlots[k], chunk.here());
                chunk.str(fn.name).i32(fn.id).i32(fn.calling_kind).i32(fn.return_kind).str(fn.external_name);
                chunk.i32(fn.arg_count.value_or(int32_t(fn.arg_kinds.size())));
                for (int32_t kind : fn.arg_kinds) chunk.i32(kind);
            }
        }

        w.point(optionList, chunk.here());
        std::vector<Slot> optionSlots = chunk.list(uint32_t(p.options.size()));
        for (size_t o = 0; o < p.options.size(); ++o) {
            if (!p.options[o]) continue;
            w.point(optionSlots[o], chunk.here());
            chunk.str(p.options[o]->name).str(base64(p.options[o]->value)).i32(p.options[o]->type);
        }
    }
}

}  // namespace datafile
