/*
 * Checks how the text of an automatic item entry becomes editable fields and then text again.
 * directiveKindOf picks the kind from the text, loadDirective spreads the text over a
 * DirectiveFields, and buildDirective validates those fields and puts the entry together. The
 * tests follow that round trip, then the refusals with their messages. The rest covers what stays
 * in a DirectiveFields that is reused for another kind, and how the list panels make an entry from
 * the fields and split it back.
 */
#include "datasheets/auto_item_directive.h"

#include <gtest/gtest.h>

namespace {

// Turns a null kind into text, so a failed lookup shows up as a plain mismatch in the table check.
std::string kindOf(const char* text) {
    const DirectiveKind* kind = directiveKindOf(text);
    return kind ? kind->displayName : "(none)";
}

// Lets the tables name a kind by its display name. The result is a reference and can't stand for
// "not found", so an unknown name throws, with that name as the message.
const DirectiveKind& kindNamed(const char* displayName) {
    for (const DirectiveKind* kind : directiveKindsInListOrder())
        if (std::string(kind->displayName) == displayName)
            return *kind;
    throw std::runtime_error(displayName);
}

} // namespace

// Text without a leading ? is an item, and a ? word that is not known falls to the generic kind.
// The word is matched without regard to case ("?ADDCAT"), and blanks before the ? are skipped.
TEST(AutoItemDirective, TheKindOfAnEntry) {
    struct Case {
        const char* text;
        const char* kind;
    } cases[] = {
        {"", "<item>"},
        {"Gear:Rope", "<item>"},
        {"?opt:Fast[Speed]=2", "Option"},
        {"?ADDCAT:Skills", "Add Category"},
        {"?cchoose:Pick,1,a", "Choose Items by Cost"},
        {"?charge", "Charge"},
        {"?checkreq", "Check Requirements"},
        {"?foo", "<Generic Directive>"},
        {"  ?noreq", "Don't Check Requirements"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kindOf(c.text), c.kind) << c.text;
    EXPECT_EQ(directiveKindsInListOrder().front()->displayName, std::string("<item>"));
    EXPECT_EQ(directiveKindsInListOrder().back()->displayName, std::string("<Generic Directive>"));
}

// Loading and building must give back the same characters, so the fields together have to hold
// everything the entry says. The cases include entries without a colon ("?zopt"), plain items with
// and without brackets, and an unknown directive.
TEST(AutoItemDirective, EntriesLoadIntoFieldsAndBuildBack) {
    struct Case {
        const char* text;
    } cases[] = {
        {"?opt:Fast[Speed]=2"},
        {"?addcat:Skills"},
        {"Gear:Rope[Line]=3"},
        {"Lantern"},
        {"?choose:Pick,1-3,a,b=2,c"},
        {"?seloptval:Edge=Pick one,Keen,Dull"},
        {"?setval:How many,count,1,2"},
        {"?zopt"},
        {"?foo:bar"},
    };
    for (const Case& c : cases) {
        const DirectiveKind* kind = directiveKindOf(c.text);
        // An assertion, because the next calls dereference kind.
        ASSERT_NE(kind, nullptr) << c.text;
        DirectiveFields fields;
        loadDirective(*kind, c.text, fields);
        std::string built;
        std::string error;
        EXPECT_TRUE(buildDirective(*kind, fields, built, error)) << c.text << ": " << error;
        EXPECT_EQ(built, c.text);
    }
    // The round trip would also succeed if the text landed in the wrong fields, so one entry is
    // checked part by part.
    DirectiveFields fields;
    loadDirective(kindNamed("Option"), "?opt:Fast[Speed]=2", fields);
    EXPECT_EQ(fields.name, "Fast");
    EXPECT_EQ(fields.addAs, "Speed");
    EXPECT_EQ(fields.value, "2");
}

// Fields a case does not name stay empty, which is how the missing title, option or list entry is
// produced. The counts are compared with the list: a maximum of 3 with the two entries a and b is
// refused, and so is a range from 3 down to 1.
TEST(AutoItemDirective, MalformedEntriesAreRefusedWithTheirMessage) {
    struct Case {
        const char* kind;
        DirectiveFields fields;
        const char* error;
    } cases[] = {
        {"Add Category", {}, "Add Category requires a value."},
        {"Option", {.name = "a=b"}, "Option name may not contain the '=', '[' or ']' characters."},
        {"<item>", {}, "The item name must have a value."},
        {"<item>",
         {.name = "Rope", .value = "1=2"},
         "The characters [, ] and = may not be present in the automatic item name."},
        {"<Generic Directive>",
         {.text = "?x"},
         "Generic automatic item directives must start with ? and be longer than two "
         "characters."},
        {"Choose Items",
         {.title = "T", .fromCount = "1", .toCount = "3", .entries = {"a", "b"}},
         "There must be at least as many items available as the minimum (1) and maximum (3) "
         "item counts."},
        {"Choose Items",
         {.title = "T", .fromCount = "3", .toCount = "1", .entries = {"a", "b", "c"}},
         "The from count must not be greater than the to count."},
        {"Choose Items",
         {.title = "T", .fromCount = "0", .entries = {"a"}},
         "Count must be blank or greater than zero"},
        {"Choose Items", {.entries = {"a"}}, "Title must be present in ?choose."},
        {"Select Option Value",
         {.title = "T", .entries = {"a"}},
         "Option must be present in ?seloptval."},
        {"Set Value",
         {.prompt = "P", .variable = "2nd", .entries = {"a"}},
         "The prompt and variable name may not contain , and ;. The variable name may contain "
         "only letters, numbers and _, and may not start with a number."},
        {"Set Value",
         {.prompt = "P", .variable = "v"},
         "There must be at least one entry present in the list."},
    };
    for (const Case& c : cases) {
        // Starts with a known value, so a build that writes part of an entry before it refuses
        // would be noticed.
        std::string text = "unchanged";
        std::string error;
        EXPECT_FALSE(buildDirective(kindNamed(c.kind), c.fields, text, error)) << c.kind;
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(text, "unchanged");
    }
    // The accepted side of the limit: a maximum of 3 with exactly three entries is enough.
    DirectiveFields three{
        .title = "T", .fromCount = "1", .toCount = "3", .entries = {"a", "b", "c"}};
    std::string text;
    std::string error;
    EXPECT_TRUE(buildDirective(kindNamed("Choose Items"), three, text, error));
    EXPECT_EQ(text, "?choose:T,1-3,a,b,c");
}

// One DirectiveFields goes through loads for different kinds. An empty entry leaves `value` alone
// for "Add Adjustment", but for "Choose Items by Cost" it clears the title and the count while the
// list entries stay.
TEST(AutoItemDirective, LoadingAnEmptyEntryKeepsWhatSharedPanelsHold) {
    DirectiveFields fields;
    loadDirective(kindNamed("Add Category"), "?addcat:Skills", fields);
    loadDirective(kindNamed("Add Adjustment"), "", fields);
    EXPECT_EQ(fields.value, "Skills");

    loadDirective(kindNamed("Choose Items"), "?choose:Pick,2,a,b", fields);
    loadDirective(kindNamed("Choose Items by Cost"), "", fields);
    EXPECT_EQ(fields.title, "");
    EXPECT_EQ(fields.fromCount, "");
    EXPECT_EQ(fields.entries, (std::vector<std::string>{"a", "b"}));
}

// The panels take their text from different fields: choose joins name and value with '=',
// selOptValue uses `value`, and setVal uses `name`. When the field an entry needs is empty, the
// call returns false with an empty error; a forbidden character returns false with a message. The
// error text is therefore what tells the two apart.
TEST(AutoItemDirective, ListPanelsMakeAndSplitTheirEntries) {
    struct Case {
        DirectivePanel panel;
        const char* name;
        const char* value;
        const char* entry; // null: refused or nothing to add
        const char* error;
    } cases[] = {
        {DirectivePanel::choose, "Rope", "2", "Rope=2", ""},
        {DirectivePanel::choose, "Rope", "", "Rope", ""},
        {DirectivePanel::choose, "", "2", nullptr, ""},
        {DirectivePanel::choose, "Ro=pe", "", nullptr,
         "The characters =, ; and , are not allowed in an item name."},
        {DirectivePanel::choose, "Rope", "1,2", nullptr,
         "The characters ; and , are not allowed in item values."},
        {DirectivePanel::selOptValue, "", "Fast", "Fast", ""},
        {DirectivePanel::selOptValue, "", "a=b", nullptr,
         "The characters =, ; and , are not allowed in an item name."},
        {DirectivePanel::setVal, "Ranger", "", "Ranger", ""},
        {DirectivePanel::setVal, "", "", nullptr, ""},
        {DirectivePanel::setVal, "a,b", "", nullptr,
         "The characters ; and , are not allowed in list entries."},
    };
    for (const Case& c : cases) {
        DirectiveFields fields;
        fields.name = c.name;
        fields.value = c.value;
        std::string entry, error, caption;
        EXPECT_EQ(directiveListEntry(c.panel, fields, entry, error, caption), c.entry != nullptr)
            << c.name << "|" << c.value;
        if (c.entry) {
            EXPECT_EQ(entry, c.entry);
        }
        EXPECT_EQ(error, c.error) << c.name << "|" << c.value;
    }

    // The same fields serve all the selections below, so leftovers count. "Rope=2=3" splits at its
    // first '=', an entry without '=' clears the value, and selOptValue sets the value while the
    // name keeps "Lantern" from the selection before.
    DirectiveFields fields;
    selectDirectiveListEntry(DirectivePanel::choose, "Rope=2=3", fields);
    EXPECT_EQ(fields.name, "Rope");
    EXPECT_EQ(fields.value, "2=3");
    selectDirectiveListEntry(DirectivePanel::choose, "Lantern", fields);
    EXPECT_EQ(fields.value, "");
    selectDirectiveListEntry(DirectivePanel::selOptValue, "Fast", fields);
    EXPECT_EQ(fields.value, "Fast");
    EXPECT_EQ(fields.name, "Lantern");
}
