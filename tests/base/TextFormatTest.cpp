// Texts of the text library used as printf formats: taken only when every conversion
// takes the next value the caller supplies, of its kind; otherwise the caller's fallback.
#include <gtest/gtest.h>

#include <string>

#include "base/TEXT_FORMAT.h"

namespace {
typedef TEXT_FORMAT F;
}

TEST(TextFormat, TakesOnlyTheConversionsTheCallerSupplies) {
    const struct {
        const char *format;
        const char *printed; // null: refused, the fallback is printed
    } cases[] = {
        {"Goal: %d of %d houses, %d left", "Goal: 3 of 12 houses, -9 left"},
        {"%i/%i (%u)", "3/12 (18446744073709551607)"}, // %u of -9, as printf shows it
        {"%03d|%-4d|%+d", "003|12  |-9"},
        {"%x %X %c", "3 C \xF7"},
        {"100%% of %d", "100% of 3"},
        {"no values at all", "no values at all"},
        {"only %d", "only 3"}, // fewer than supplied
        {"", ""},
        {"%d %d %d %d", nullptr}, // more than supplied
        {"%s", nullptr},          // a text where a number comes
        {"%n", nullptr},
        {"%p", nullptr},
        {"%ld", nullptr},
        {"%*d", nullptr},
        {"%1$d", nullptr},
        {"%100d", nullptr}, // widths of more than two digits
        {"%.100d", nullptr},
        {"%#d", nullptr}, // flags printf leaves undefined
        {"%", nullptr},
        {"%d%", nullptr},
        {nullptr, nullptr},
    };
    for (const auto &c : cases) {
        const std::string out =
            F::Print(c.format, {F::Number(3), F::Number(12), F::Number(-9)}, "[%d %d %d]");
        EXPECT_EQ(out, c.printed ? c.printed : "[3 12 -9]") << (c.format ? c.format : "(null)");
        EXPECT_EQ(F::Accepts(c.format, {F::Number(3), F::Number(12), F::Number(-9)}), c.printed ? 1u : 0u);
    }
}

TEST(TextFormat, TextsOfAnyLength) {
    const std::string name(5000, 'n');
    EXPECT_EQ(F::Print("%s: %s", {F::Text("Ann"), F::Text("hello 100%")}, "%s"), "Ann: hello 100%");
    EXPECT_EQ(F::Print("%s: %s", {F::Text(name.c_str()), F::Text("hi")}, "%s"), name + ": hi");
    EXPECT_EQ(F::Print("[%-6s|%.2s]", {F::Text("ab"), F::Text("xyz")}, ""), "[ab    |xy]");
    EXPECT_EQ(F::Print("%s!", {F::Text(nullptr)}, ""), "!");
    // A number where a text comes is refused; so is a text's '0' flag.
    EXPECT_EQ(F::Print("%d", {F::Text("Ann")}, "(%s)"), "(Ann)");
    EXPECT_EQ(F::Print("%05s", {F::Text("Ann")}, "(%s)"), "(Ann)");
    // A fallback that does not fit either prints nothing.
    EXPECT_EQ(F::Print("%d", {F::Text("Ann")}, "%d"), "");
}
