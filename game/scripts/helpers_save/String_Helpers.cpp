// Text helpers: zero-padded counters, word wrapping to a pixel width, trimming a character off
// the ends of a text and asking whether one text occurs in another.
#include "Names.h"
#include "scripts/Script_Asset.h"
#include "Facade.h"

// value with no decimals, right-aligned in width characters and padded with zeros; a longer
// number is not cut.
TXL_SCRIPT(string_add_zeros) {
    L(1); return bi::string_replace_all({bi::string_format({argument[0], argument[1], 0}), " ", "0"});
}
TXL_SCRIPT_ASSET(string_add_zeros, string_add_zeros)

// Words (cut at single spaces) added one by one; a word that would make the text wider than
// maxwidth in the current font starts a new line ("#"). A word wider than the line stays whole.
TXL_SCRIPT(string_make_width) {
    L(1); Value s = argument[0] + " ";
    L(2); Value maxwidth = argument[1];
    L(3); Value words = bi::string_count({" ", s});
    L(4); Value result = "";
    L(5); for (Value i = 0; i < words; ++i) {
              L(6); Value cut = bi::string_pos({" ", s});
              L(7); Value word = bi::string_copy({s, 1, cut - 1});
              L(8); s = bi::string_delete({s, 1, cut});
              L(9); Value candidate = result + word + " ";
              L(10); if (bi::string_width(bi::string_hash_to_newline(candidate)) > maxwidth)
                         candidate = result + "#" + word + " ";
              L(11); result = candidate;
          }
    L(12); return result;
}
TXL_SCRIPT_ASSET(string_make_width, string_make_width)

// Cuts the trim text off the left, the right or both ends ("both" unless the mode names one of
// the three). Each character is compared with the whole trim text, so only a one-character trim
// ever matches; the default, two tabs, never does and the text comes back as it is. The passes
// count with the caller's i.
TXL_SCRIPT(string_trim) {
    L(1); Value result = bi::string(argument[0]);
    L(2); Value mode = "both";
    L(3); if (argument[1] == "left" || argument[1] == "right" || argument[1] == "both") mode = argument[1];
    L(4); Value trim = argument.count() > 2 ? bi::string(argument[2]) : Value("\t\t");
    L(5); if (mode == "left" || mode == "both") {
              L(6); Value lead = 0;
              L(7); for (self[v::i] = 1; self[v::i] <= bi::string_length(result); self[v::i] += 1) {
                        L(8); if (bi::string_char_at({result, self[v::i]}) != trim) {
                                  L(9); lead = self[v::i] - 1;
                                  break;
                              }
                    }
              L(10); if (lead != 0) result = bi::string_delete({result, 1, lead});
          }
    L(11); if (mode == "right" || mode == "both") {
               L(12); Value tail = 0;
               L(13); for (self[v::i] = bi::string_length(result); self[v::i] >= 1; self[v::i] -= 1) {
                          L(14); if (bi::string_char_at({result, self[v::i]}) != trim) {
                                     L(15); tail = self[v::i] + 1;
                                     break;
                                 }
                      }
               L(16); if (tail != 0) result = bi::string_delete({result, tail, bi::string_length(result)});
           }
    L(17); return result;
}
TXL_SCRIPT_ASSET(string_trim, string_trim)

TXL_SCRIPT(substring_exists) {
    L(1); return bi::string_count({argument[0], argument[1]}) > 0;
}
TXL_SCRIPT_ASSET(substring_exists, substring_exists)
