// The model text file: a version line, a record count, then one record a line (a kind and ten
// values). The writer stores each vertex group as a begin record, its vertices and an end record;
// the reader also takes the shorter vertex forms and the shapes, rebuilding them by the model calls.
#include "Names.h"
#include "scripts/Script_Asset.h"
#include "Facade.h"

#include "Model_Record.h"

#include <cstdint>

using namespace compat3d;

namespace {

// Every record line carries ten values after its kind, used or not; kinds that need fewer ignore
// the rest.
constexpr int kValues = 10;
constexpr const char* kZeroField = " 0000000000.0000";
constexpr const char* kEndLine =
    "1 0000000000.0000 0000000000.0000 0000000000.0000 0000000000.0000 0000000000.0000 0000000000.0000 "
    "0000000000.0000 0000000000.0000 0000000000.0000 0000000000.0000";
// The primitive kind each group is written back as: point, line and triangle lists.
constexpr int kGroupKinds[kGroups] = {1, 2, 4};

// Four decimals are all a saved value keeps: 0.33333 is written as 0.3333, so a save and load can
// change a coordinate slightly.
Value Field(const Value& number) { return bi::string_format({number, 10, 4}); }

void WriteLine(const Value& file, const Value& text) {
    bi::file_text_write_string({file, text});
    bi::file_text_writeln(file);
}

// Reads one 36-byte record from the buffer's cursor, so the caller seeks to the start once and
// calls this for each record in turn. The colour word is held back and written last as colour and
// alpha, the order kind 9 is read in.
void WriteVertex(const Value& file, const Value& data) {
    Value f[kRememberedSize];
    for (int i = 0; i < kRememberedSize; ++i) f[i] = bi::buffer_read({data, i == 6 ? kU32 : kF32});
    // A record that takes the draw colour and has not been rewritten by a draw holds 65536. It
    // splits into colour 65536 and alpha 0, and packing those on load gives 65536 again, so the
    // vertex still takes the draw colour.
    const int64_t word = f[6].Int64();
    const Value colour = static_cast<double>(word & 0xFFFFFF);
    const Value alpha = static_cast<double>((word >> 24) & 255) * 0.00392156862745098;
    Value line = "9 ";
    for (int i : {0, 1, 2, 3, 4, 5, 7, 8}) line = line + Field(f[i]) + " ";
    line = line + Field(colour) + " " + Field(alpha);
    WriteLine(file, line);
}

}  // namespace

// Goes over the groups twice: the record count stands ahead of the records, so the sizes are added
// up before anything is written. Returns -1 when the file does not open, otherwise undefined.
TXL_SCRIPT(d3d_model_save) {
    L(1); Value model = argument[0];
          Value file = bi::file_text_open_write(argument[1]);
          if (file == -1) return -1;
    L(2); Value records = 0, counts[kGroups] = {0, 0, 0};
          for (int g = 0; g < kGroups; ++g) {
              Value data = bi::array_get({model, kData + g});
              if (data != Value()) {
                  Value size = bi::buffer_tell(data);
                  // The two extra records are the begin and end lines. Three triangle vertices
                  // leave the cursor at 108, giving 108 / 36 = 3 vertices and 5 records.
                  if (size > 0) records = records + 2;
                  counts[g] = size / kRecordSize;
                  records = records + counts[g];
              }
          }
    L(3); WriteLine(file, "100");
    L(4); WriteLine(file, bi::string_format({records, 0, 0}));
    L(5); for (int g = 0; g < kGroups; ++g) {
              Value data = bi::array_get({model, kData + g});
              // Must skip exactly the groups the count skipped, or the header would disagree with
              // the lines that follow.
              if (data == Value() || !(counts[g] > 0)) continue;
              Value begin = Value("0 ") + Field(kGroupKinds[g]);
              for (int i = 0; i < kValues - 1; ++i) begin = begin + kZeroField;
              WriteLine(file, begin);
              // Reading every record brings the cursor back to where it stood, so vertices can
              // still be appended after a save.
              bi::buffer_seek({data, 0, 0});
              for (Value i = 0; i < counts[g]; ++i) WriteVertex(file, data);
              WriteLine(file, kEndLine);
          }
    L(6); bi::file_text_close(file);
    return Value();
}
TXL_SCRIPT_ASSET(d3d_model_save, d3d_model_save)

// The model changes only once the header is accepted. Records are read up to the count, but never
// past the end of the text: a count larger than the file holds stops there rather than adding
// empty records for ever.
TXL_SCRIPT(d3d_model_load) {
    L(1); Value model = argument[0];
          Value file = bi::file_text_open_read(argument[1]);
          if (file == -1) return -1;
    L(2); Value version = bi::file_text_read_real(file);
          if (version != 100) {
              bi::file_text_close(file);
              return -1;
          }
    L(3); bi::file_text_readln(file);
          Value count = bi::file_text_read_real(file);
          bi::file_text_readln(file);
    // Clearing also zeroes the primitive count, so the first loaded strip or fan starts afresh.
    L(4); scr::d3d_model_clear(model);
    L(5); Value v[kValues];
          for (Value i = 0; i < count && !bi::file_text_eof(file).Truthy(); ++i) {
              Value kind = bi::round(bi::file_text_read_real(file));
              for (Value& value : v) value = bi::file_text_read_real(file);
              bi::file_text_readln(file);
              // The line is already consumed, so an unknown kind is passed over and still uses up
              // one of the counted records.
              if (!(kind >= 0 && kind <= 15)) continue;
              switch (kind.Int()) {
              case 0: scr::d3d_model_primitive_begin({model, bi::round(v[0])}); break;
              case 1: scr::d3d_model_primitive_end(model); break;
              case 2: scr::d3d_model_vertex({model, v[0], v[1], v[2]}); break;
              // Numbers are stored with decimals, so colours are rounded back to whole ones; alpha
              // stays a fraction, as the vertex call multiplies it by 255.
              case 3: scr::d3d_model_vertex_color({model, v[0], v[1], v[2], bi::round(v[3]), v[4]}); break;
              case 4: scr::d3d_model_vertex_texture({model, v[0], v[1], v[2], v[3], v[4]}); break;
              case 5:
                  scr::d3d_model_vertex_texture_color({model, v[0], v[1], v[2], v[3], v[4], bi::round(v[5]), v[6]});
                  break;
              case 6: scr::d3d_model_vertex_normal({model, v[0], v[1], v[2], v[3], v[4], v[5]}); break;
              case 7:
                  scr::d3d_model_vertex_normal_color({model, v[0], v[1], v[2], v[3], v[4], v[5], bi::round(v[6]), v[7]});
                  break;
              case 8:
                  scr::d3d_model_vertex_normal_texture({model, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]});
                  break;
              case 9:
                  // The only vertex form the writer produces. Colour and alpha come after the
                  // texture coordinates, as in the call itself.
                  scr::d3d_model_vertex_normal_texture_color(
                      {model, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], bi::round(v[8]), v[9]});
                  break;
              case 10: scr::d3d_model_block({model, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]}); break;
              case 11:
                  scr::d3d_model_cylinder(
                      {model, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], bi::round(v[8]), bi::round(v[9])});
                  break;
              case 12:
                  scr::d3d_model_cone(
                      {model, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], bi::round(v[8]), bi::round(v[9])});
                  break;
              case 13:
                  scr::d3d_model_ellipsoid({model, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], bi::round(v[8])});
                  break;
              case 14: scr::d3d_model_wall({model, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]}); break;
              case 15: scr::d3d_model_floor({model, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]}); break;
              default: break;
              }
          }
    L(6); bi::file_text_close(file);
    return Value();
}
TXL_SCRIPT_ASSET(d3d_model_load, d3d_model_load)
