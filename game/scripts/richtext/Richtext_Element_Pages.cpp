// The element's page (which one it shows) and the queries it passes on to its model: page count,
// wrapping, text, glyph data, glyph and line counts.
#include "Names.h"
#include "Richtext_Element.h"
#include "Richtext_Element_Queries.h"
#include "Richtext_Support.h"
#include "Facade.h"

using rt::Instance;

namespace {

// The model, built when none is cached, or nothing.
Value BuiltModel(Instance self) {
    // Passing true lets the lookup build a model. The page setter passes false instead, so setting
    // a page never forces a layout.
    Value model = rt::Call(self[v::__get_model], self, true);
    // Whatever is not a struct becomes undefined, so callers need only one IsUndefined test before
    // using the result as an instance.
    return bi::is_struct(model).Truthy() ? model : Value();
}

// The page a query names: its argument when given and defined, else the page shown.
Value PageOr(Instance self, const txl::ScriptArguments& argument, int index) {
    // The count is tested before the index, so a short call never reads past its arguments. With
    // get_glyph_data(5) the count is 1, index 1 is absent, and the page shown is used.
    if (argument.count() > index && !argument[index].IsUndefined()) return argument[index];
    return self[v::__page];
}

// model.operation(args...) or, without a model, the number 0.
template <typename Args>
Value AskModel(Instance self, const txl::VariableName& operation, const Args& args) {
    Value model = BuiltModel(self);
    // The fallback is the number 0 for every operation that comes through here, so get_text also
    // gives 0, not a string, when there is no model.
    if (model.IsUndefined()) return 0;
    Instance m = rt::Obj(model);
    // The operation is looked up on the model and run with the model as self, not the element.
    return rt::Call(m[operation], m, args);
}

}  // namespace

// Only a model already cached clamps the page: a page asked for before the first layout is 0.
TXL_SCRIPT(__zuduraze_element_page) {
    // Kept so that the end of the method can tell a real change of page from a repeated or clamped
    // request.
    L(1); const Value before = self[v::__page];
    Value wanted = argument[0];
    L(2); Value model = rt::Call(self[v::__get_model], self, false);
    L(3); if (bi::is_struct(model).Truthy()) {
        Instance m = rt::Obj(model);
        if (wanted < 0) {
            scr::__zuduraze_trace("Warning! Cannot set a text element's page to less than 0");
            self[v::__page] = 0;
        } else if (wanted > rt::CallMember(m, v::__get_page_count) - 1) {
            // Stored before the message is built, because the message prints the stored page as
            // the upper limit. With 3 pages, page(7) stores 2 and reports a valid range of 0 to 2.
            self[v::__page] = rt::CallMember(m, v::__get_page_count) - 1;
            scr::__zuduraze_trace({"Warning! Page ", wanted, " is too big. Valid pages are from 0 to ", self[v::__page],
                                   " (pages are 0-indexed)"});
        } else {
            self[v::__page] = wanted;
        }
    } else {
        L(4); self[v::__page] = 0;
    }
    // The box depends on the page, so it is recomputed only when the stored value moved. Asking
    // for page 7 while already on the last page, 2, leaves the flag alone.
    L(5); if (self[v::__page] != before) self[v::__bbox_dirty] = true;
    return rt::ValueOf(self);
}

TXL_SCRIPT(__zuduraze_element_get_page) { return self[v::__page]; }

TXL_SCRIPT(__zuduraze_element_get_pages) {
    // The old name stays bound so that a call to it names its replacement.
    L(1); scr::__zuduraze_error(".get_pages() has been replaced by .get_page_count()");
    return Value();
}

TXL_SCRIPT(__zuduraze_element_get_page_count) {
    L(1); Value model = BuiltModel(self);
    if (model.IsUndefined()) return 0;
    return rt::CallMember(rt::Obj(model), v::__get_page_count);
}

// Goes through the element's own getters, so the model is built if needed. Without a model the
// count is 0 and page 0 passes the test 0 >= -1, which gives true.
TXL_SCRIPT(__zuduraze_element_on_last_page) {
    L(1); const Value count = rt::CallMember(self, v::get_page_count);
    const Value page = rt::CallMember(self, v::get_page);
    return page >= count - 1;
}

TXL_SCRIPT(__zuduraze_element_get_wrapped) {
    L(1); Value model = BuiltModel(self);
    // The fallback here is false, not the 0 of AskModel, because the answer is a yes or no.
    if (model.IsUndefined()) return false;
    return rt::CallMember(rt::Obj(model), v::__get_wrapped);
}

TXL_SCRIPT(__zuduraze_element_get_text) { return AskModel(self, v::__get_text, PageOr(self, argument, 0)); }

TXL_SCRIPT(__zuduraze_element_get_glyph_data) {
    // The glyph index goes through unchanged as the first argument; only the page, the second, has
    // a default.
    L(1); return AskModel(self, v::__get_glyph_data, txl::Arguments{argument[0], PageOr(self, argument, 1)});
}

TXL_SCRIPT(__zuduraze_element_get_glyph_count) { return AskModel(self, v::__get_glyph_count, PageOr(self, argument, 0)); }

TXL_SCRIPT(__zuduraze_element_get_line_count) { return AskModel(self, v::__get_line_count, PageOr(self, argument, 0)); }

void rt::BindElementPageMethods(Instance statics) {
    // The names are the keys scripts and other methods look up, so on_last_page depends on
    // get_page and get_page_count being listed here.
    const rt::ElementMethod methods[] = {
        {"page", &txl_Script___zuduraze_element_page},
        {"get_page", &txl_Script___zuduraze_element_get_page},
        {"get_pages", &txl_Script___zuduraze_element_get_pages},
        {"get_page_count", &txl_Script___zuduraze_element_get_page_count},
        {"on_last_page", &txl_Script___zuduraze_element_on_last_page},
        {"get_wrapped", &txl_Script___zuduraze_element_get_wrapped},
        {"get_text", &txl_Script___zuduraze_element_get_text},
        {"get_glyph_data", &txl_Script___zuduraze_element_get_glyph_data},
        {"get_glyph_count", &txl_Script___zuduraze_element_get_glyph_count},
        {"get_line_count", &txl_Script___zuduraze_element_get_line_count},
    };
    rt::BindElementTable(statics, methods);
}
