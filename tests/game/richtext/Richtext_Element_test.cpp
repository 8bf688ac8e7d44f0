// The text element: the element cache behind zuduraze, the model cache name and shared models,
// the setters' stored values and dirty flags, and the element matrix, on the game's own data.
#include "GameWorld.h"
#include "Names.h"
#include "Richtext_Element.h"
#include "Richtext_Support.h"
#include "Richtext_Test_Support.h"
#include "Facade.h"

#include <gtest/gtest.h>

#include <string>

namespace richtext_element_test {

using rt::Instance;
using richtext_test::ErrorOf;
using richtext_test::Text;

// Checks the text element by booting the game world for each test, fetching elements through the
// cache and calling their methods by name, then reading the fields they leave on the instance. The
// caches are the shared state: asking twice for one name gives one element, and elements whose
// settings agree can give one model. Most checks therefore compare two handles, or read a flag
// before and after a call. Several tests depend on the order of their calls, since a later setter
// undoes what an earlier one stored.
class RichtextElement : public ::testing::Test {
protected:
    // An ASSERT that fails in SetUp keeps the test body from running, so no test works on a world
    // that did not boot; the boot log is printed with the failure.
    void SetUp() override { ASSERT_TRUE(world.Boot()) << world.Log(); }
    static Value Get(const Value& text) { return scr::zuduraze(text); }
    static Value Get(const Value& text, const Value& id) { return scr::zuduraze({text, id}); }
    static Value Call(const Value& e, const char* m, const txl::Arguments& args) { return richtext_test::CallMethod(e, m, args); }
    static Value Call(const Value& e, const char* m, const Value& a) { return richtext_test::CallMethod(e, m, a); }
    static Value Call(const Value& e, const char* m) { return richtext_test::CallMethod(e, m); }
    static Value Field(const Value& element, const txl::VariableName& name) { return rt::Obj(element)[name]; }
    GameWorld world;
};

// The name is the text, a colon and the id. A missing id, an undefined one and the string
// "default" all give "Hi:default", and the number 5 becomes the text "5", so these calls meet in
// one cache entry.
TEST_F(RichtextElement, TheCacheNameJoinsTextAndIdAndEqualNamesGiveOneElement) {
    EXPECT_EQ(Text(Field(Get("Hi", 3), v::__cache_name)), "Hi:3");
    const Value plain = Get("Hi");
    EXPECT_EQ(Text(Field(plain, v::__cache_name)), "Hi:default");
    EXPECT_TRUE(Get("Hi", Value()) == plain);
    EXPECT_TRUE(Get("Hi", "default") == plain);
    EXPECT_TRUE(Get(5) == Get("5"));
    EXPECT_FALSE(Get("Hi", 4) == Get("Hi", 3));
    EXPECT_TRUE(scr::zuduraze_is_text_element(plain).Truthy());
    EXPECT_FALSE(scr::zuduraze_is_text_element(rt::NewStruct()).Truthy());
}

TEST_F(RichtextElement, ACollisionFlushesTheOlderElementWithAWarning) {
    const Value older = Get("Clash");
    // Built directly, because zuduraze("Clash") would find the older element and return it. The
    // constructor files the new element under the same name, which is what forces the older one
    // out.
    const Value newer = rt::New(&txl_Script___zuduraze_class_element, {"Clash", Value()});
    EXPECT_TRUE(Field(older, v::__flushed).Truthy());
    EXPECT_NE(world.Log().find("Warning! Flushing element \"Clash:default\" due to cache name collision"), std::string::npos);
    EXPECT_TRUE(Get("Clash") == newer);
}

TEST_F(RichtextElement, FlushTwiceThenOverwriteFilesTheElementAgain) {
    const Value element = Get("Once");
    EXPECT_TRUE(bi::is_struct(Call(element, "flush")).Truthy());
    // The second flush returns undefined instead of a struct, which shows that an element already
    // flushed is left as it is.
    EXPECT_TRUE(Call(element, "flush").IsUndefined());
    EXPECT_FALSE(Get("Once") == element);
    // The element has to be flushed already for this to prove anything: overwrite clears the flag
    // and files the same instance under its new name.
    Call(element, "overwrite", {"Twice", Value()});
    EXPECT_FALSE(Field(element, v::__flushed).Truthy());
    EXPECT_TRUE(Get("Twice") == element);
}

TEST_F(RichtextElement, FlushEverythingEmptiesBothCaches) {
    const Value element = Get("All");
    scr::zuduraze_flush_everything();
    // The old handle stays readable after the flush but is marked, and the next request for the
    // same text builds another element.
    EXPECT_TRUE(Field(element, v::__flushed).Truthy());
    EXPECT_FALSE(Get("All") == element);
}

TEST_F(RichtextElement, ATextElementAsTextIsFatal) {
    const Value element = Get("Inner");
    EXPECT_NE(ErrorOf([&] { Get(element); }).find("zuduraze() should not be used to access/draw text elements"),
              std::string::npos);
}

// Only the two ends of the name are compared: the text in front and the joined settings behind.
// The size check comes first because the unsigned subtraction below would wrap on a shorter name.
TEST_F(RichtextElement, TheModelCacheNameOfTheDefaults) {
    const Value element = Get("Name");
    const std::string name = Text(rt::ModelCacheName(rt::Obj(element)));
    const std::string tail = "16777215:0:0:1:-1:-1:100%:0:-1:-1:0:0:1:0,0,0,0,0,0:undefined:0:0:";
    ASSERT_GE(name.size(), tail.size());
    EXPECT_EQ(name.substr(name.size() - tail.size()), tail);
    EXPECT_EQ(name.rfind("Name:", 0), 0u);
}

TEST_F(RichtextElement, SettingsThatAgreeToTwoDecimalsShareOneModel) {
    // Ids 1 and 2 make two separate elements, and both scales round to 0.50, so only the model can
    // be shared. Each setter is called on what the one before it returned.
    const Value a = Call(Call(Get("Share", 1), "starting_format", {"zuduraze_fallback_font", Value()}), "scale", 0.501);
    const Value b = Call(Call(Get("Share", 2), "starting_format", {"zuduraze_fallback_font", Value()}), "scale", 0.504);
    const Value ma = Call(a, "__get_model", true);
    ASSERT_TRUE(bi::is_struct(ma).Truthy());
    EXPECT_TRUE(Call(b, "__get_model", true) == ma);
    // Padding leaves the inner wrap width, and so the model, alone.
    Call(a, "wrap", 200);
    // 216 less 8 on the left and 8 on the right is 200, the width the other element wraps at.
    Call(Call(b, "wrap", 216), "padding", {8, 0, 8, 0});
    EXPECT_TRUE(Call(a, "__get_model", true) == Call(b, "__get_model", true));
}

TEST_F(RichtextElement, SettersStoreAndMarkWhatMustBeRedone) {
    const Value e = Get("Set");
    // Clears the dirty flag first, so the checks below show which setter raises it: skew does not,
    // bezier does.
    Call(e, "__get_model", false);
    EXPECT_FALSE(Field(e, v::__model_cache_name_dirty).Truthy());
    Call(e, "skew", {1, 2});
    EXPECT_FALSE(Field(e, v::__model_cache_name_dirty).Truthy());
    Call(e, "bezier", {0, 0, 1, 2, 3, 4, 5, 6});
    EXPECT_TRUE(Field(e, v::__model_cache_name_dirty).Truthy());
    EXPECT_TRUE(Field(e, v::__bezier_using).Truthy());
    // The eighth argument, 6, is found at index 5, so the first pair takes no slots ahead of the
    // other three.
    EXPECT_EQ(bi::array_get({Field(e, v::__bezier_array), 5}).Real(), 6);
    EXPECT_EQ(ErrorOf([&] { Call(e, "bezier", {1, 2, 3}); }).find("Wrong number of arguments (3) provided\nExpecting 0 or 8") !=
                  std::string::npos,
              true);
    Call(e, "fit_to_box", {100, 50});
    EXPECT_TRUE(Field(e, v::__wrap_no_pages).Truthy());
    EXPECT_TRUE(Field(e, v::__matrix_dirty).Truthy());
    // Runs after fit_to_box on purpose: it has to switch wrapping off and put the height limit
    // back to -1.
    Call(e, "pin_guide_width", 80);
    EXPECT_FALSE(Field(e, v::__wrap_apply).Truthy());
    EXPECT_EQ(Field(e, v::__wrap_max_height).Real(), -1);
    Call(e, "align", {"pin_centre", 0});
    // The alignment goes in as a name and is stored as a number.
    EXPECT_EQ(Field(e, v::__starting_halign).Real(), 4);
    EXPECT_NE(ErrorOf([&] { Call(e, "blend", {"no_such_colour", 1}); }).find("Colour name \"no_such_colour\" not recognised"),
              std::string::npos);
}

TEST_F(RichtextElement, PaddingPlacesLeftTopTextInsideAndTheMatrixIsKept) {
    const Value e = Call(Call(Get("Pad"), "starting_format", {"zuduraze_fallback_font", Value()}), "padding", {8, 8, 8, 8});
    const Value model = Call(e, "__get_model", true);
    ASSERT_TRUE(bi::is_struct(model).Truthy());
    const Value m = Call(e, "__update_matrix", {model, 100, 50});
    // Left and top padding of 8 move the text from 100 to 108 and from 50 to 58; entries 12 and 13
    // hold the x and y shift.
    EXPECT_EQ(bi::array_get({m, 12}).Real(), 108);
    EXPECT_EQ(bi::array_get({m, 13}).Real(), 58);
    EXPECT_TRUE(Call(e, "__update_matrix", {model, 100, 50}) == m);
    rt::Obj(e)[v::__matrix_inverse] = 1;
    EXPECT_FALSE(Call(e, "__update_matrix", {model, 101, 50}) == m);
    EXPECT_TRUE(Field(e, v::__matrix_inverse).IsUndefined());
}

}  // namespace richtext_element_test
