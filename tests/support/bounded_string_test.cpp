// Bounded strings and the view the field engine binds: nothing is ever stored past the bound.
#include <gtest/gtest.h>

#include <string>

#include "support/bounded_string.hpp"

namespace {

using support::Bounded_String;

TEST(Bounded_String, Is_Cut_To_Its_Bound_On_Every_Way_In) {
    Bounded_String<5> time = "12:30pm";
    EXPECT_EQ(time, "12:30");
    EXPECT_EQ(time.size(), 5u);
    EXPECT_EQ(time.capacity(), 5u);

    time = std::string("9:05");
    EXPECT_EQ(time, "9:05");
    time.Assign("abcdefgh");
    EXPECT_EQ(time, "abcde");

    const Bounded_String<30> long_name = "A name of exactly thirty bytes";
    Bounded_String<20> meeting;
    meeting = long_name; // a longer bound into a shorter one is cut too
    EXPECT_EQ(meeting, "A name of exactly th");

    Bounded_String<255> widest(std::string(300, 'x'));
    EXPECT_EQ(widest.size(), 255u);

    Bounded_String<1> empty;
    EXPECT_TRUE(empty.empty());
    EXPECT_EQ(empty, "");
}

TEST(Bounded_String, Compares_Only_The_Bytes_Within_Its_Length) {
    Bounded_String<10> a = "abcdef";
    a = "ab"; // "cdef" is still in the storage but no part of the text
    const Bounded_String<3> b = "ab";
    EXPECT_EQ(a, b);
    EXPECT_EQ(b, a);
    EXPECT_EQ(a, std::string("ab"));
    EXPECT_NE(a, "abc");
    EXPECT_LT(a, "abc");
    EXPECT_GT(Bounded_String<3>("b"), a);
    EXPECT_EQ(std::string_view(a), "ab");
    EXPECT_EQ(std::string(a.data(), a.size()), "ab");
}

TEST(Bounded_String, Assigning_Part_Of_Itself_Keeps_The_Bytes) {
    Bounded_String<10> text = "abcdef";
    text = text.view().substr(2);
    EXPECT_EQ(text, "cdef");
    text = text.view();
    EXPECT_EQ(text, "cdef");
}

TEST(Text_View, Reads_And_Writes_The_Bound_Text_Within_Its_Capacity) {
    Bounded_String<4> variable = "ab";
    const support::Text_View view = variable.Bind();
    EXPECT_TRUE(view.Bound());
    EXPECT_EQ(view.Capacity(), 4u);
    EXPECT_EQ(view.Get(), "ab");

    view.Set("wxyz and more");
    EXPECT_EQ(variable, "wxyz");
    view.Set("q");
    EXPECT_EQ(variable, "q");
    EXPECT_EQ(view.Get(), "q");

    variable = "st"; // the view follows the variable
    EXPECT_EQ(view.Get(), "st");

    const support::Text_View unbound;
    EXPECT_FALSE(unbound.Bound());
    EXPECT_EQ(unbound.Get(), "");
    unbound.Set("ignored");
    EXPECT_EQ(unbound.Get(), "");
}

} // namespace
