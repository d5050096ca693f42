#include "engine/Template.h"

#include "platform/MessageBox.h"

#include <gtest/gtest.h>

namespace {

struct Parsed
{
    bool ok = false;
    std::string name = "untouched";
    std::string description = "untouched";
    int16_t passCount = -99;
    std::vector<std::string> passes = {"keep"};
    int16_t renameCount = -99;
    bool truncate = true;
    std::string version = "untouched";
};

Parsed Parse(const std::string& record)
{
    Parsed p;
    p.ok = engine::ParseTemplate(record, p.name, p.description, p.passCount, p.passes, p.renameCount, p.truncate,
                                 p.version);
    return p;
}

class TemplateTest : public ::testing::Test
{
protected:
    void SetUp() override { platform::MessageBoxClearHistory(); }
};

TEST_F(TemplateTest, BuiltInRecordsHaveTheirLengthsAndParse)
{
    struct Expected
    {
        const char* name;
        size_t length;
        size_t descriptionLength;
        std::vector<std::string> passes;
        int16_t rename;
        bool truncate;
        const char* tail;
    };
    const std::vector<Expected> expected = {
        {"Basic Shred", 520, 489, {"0000"}, 1, true, "001000000111.0"},
        {"Quick Shred", 493, 466, {"keep"}, 0, false, "00000001.0"},
        {"Department Of Defense - Type A",
         452,
         378,
         {"0085", "0085", "0085", "0255", "0255", "0255", "0178"},
         7,
         true,
         "007008500850085025502550255017800711.0"},
        {"Department Of Defense - Type B",
         382,
         308,
         {"0085", "0085", "0085", "0085", "0085", "0085", "0085"},
         7,
         true,
         "007008500850085008500850085008500711.0"},
    };
    const auto& builtins = engine::BuiltInTemplates();
    ASSERT_EQ(builtins.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const Expected& e = expected[i];
        const std::string record = builtins[i].record;
        SCOPED_TRACE(e.name);
        EXPECT_EQ(record.size(), e.length);
        EXPECT_EQ(record.substr(record.size() - std::string(e.tail).size()), e.tail);
        const Parsed p = Parse(record);
        ASSERT_TRUE(p.ok);
        EXPECT_EQ(p.name, e.name);
        EXPECT_EQ(builtins[i].name, p.name);
        EXPECT_EQ(p.description.size(), e.descriptionLength);
        EXPECT_EQ(p.description.find("\r"), std::string::npos);
        EXPECT_EQ(p.passCount,
                  static_cast<int16_t>(e.passes.size() == 1 && e.passes[0] == "keep" ? 0 : e.passes.size()));
        EXPECT_EQ(p.passes, e.passes);
        EXPECT_EQ(p.renameCount, e.rename);
        EXPECT_EQ(p.truncate, e.truncate);
        EXPECT_EQ(p.version, "1.0");
    }
    EXPECT_NE(std::string(builtins[0].record).find("(00000000)--also known as the NUL character.  Then,"),
              std::string::npos);
    EXPECT_NE(std::string(builtins[1].record).find("this process is extremly fast."), std::string::npos);
    EXPECT_TRUE(platform::MessageBoxHistory().empty());
}

struct RecordCase
{
    const char* label;
    std::string record;
    bool ok;
    std::string name;
    std::string description;
    int16_t passCount;
    std::vector<std::string> passes;
    int16_t renameCount;
    bool truncate;
    std::string version;
    bool reported;
};

class ParseCases : public TemplateTest, public ::testing::WithParamInterface<RecordCase>
{
};

TEST_P(ParseCases, TakesTheRecordApart)
{
    const RecordCase& c = GetParam();
    const Parsed p = Parse(c.record);
    EXPECT_EQ(p.ok, c.ok);
    EXPECT_EQ(p.name, c.name);
    EXPECT_EQ(p.description, c.description);
    EXPECT_EQ(p.passCount, c.passCount);
    EXPECT_EQ(p.passes, c.passes);
    EXPECT_EQ(p.renameCount, c.renameCount);
    EXPECT_EQ(p.truncate, c.truncate);
    EXPECT_EQ(p.version, c.version);
    const auto& boxes = platform::MessageBoxHistory();
    ASSERT_EQ(boxes.size(), c.reported ? 1u : 0u);
    if (c.reported) {
        EXPECT_EQ(boxes[0].caption, "Program Error");
        EXPECT_NE(
            boxes[0].text.find("Module:  Application\n\nRoutine: Invalid Template\n\nAdditional Info: " + c.record),
            std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Records, ParseCases,
    ::testing::Values(
        RecordCase{"LineBreaksCountInTheDescription",
                   "003Two007a\r\nb\r\nc002????0255003"
                   "11.0",
                   true,
                   "Two",
                   "a\r\nb\r\nc",
                   2,
                   {"????", "0255"},
                   3,
                   true,
                   "1.0",
                   false},
        RecordCase{"QuestionMarksAndBlanksAreAnEntry",
                   "001X000001??  0000"
                   "1.0",
                   true,
                   "X",
                   "",
                   1,
                   {"??  "},
                   0,
                   false,
                   "1.0",
                   false},
        RecordCase{"ShortRecordGivesZerosAndEmptyTexts", "001X000002", true, "X", "", 2, {"", ""}, 0, false, "", false},
        RecordCase{
            "NegativePassCountMeansNoPasses", "001X000-0100511.0", true, "X", "", -1, {"keep"}, 5, true, "1.0", false},
        RecordCase{"LeadingBlanksAndSignsInNumbers",
                   "  2AB001d  1 25500401.0",
                   true,
                   "AB",
                   "d",
                   1,
                   {" 255"},
                   4,
                   false,
                   "1.0",
                   false},
        RecordCase{"EmptyRecordIsNoTemplate",
                   "",
                   false,
                   "untouched",
                   "untouched",
                   -99,
                   {"keep"},
                   -99,
                   true,
                   "untouched",
                   false},
        RecordCase{"NegativeNameLengthIsReported",
                   "-01X000000000"
                   "1.0",
                   false,
                   "untouched",
                   "untouched",
                   -99,
                   {"keep"},
                   -99,
                   true,
                   "untouched",
                   true},
        RecordCase{"CountBeyondSixteenBitsIsReported",
                   "001X0001e5",
                   false,
                   "X",
                   "",
                   -99,
                   {"keep"},
                   -99,
                   true,
                   "untouched",
                   true}),
    [](const ::testing::TestParamInfo<RecordCase>& row) { return std::string(row.param.label); });

TEST(NumericValueTest, ReadsLikeTheRecordFields)
{
    EXPECT_EQ(engine::NumericValue("0255"), 255);
    EXPECT_EQ(engine::NumericValue("????"), 0);
    EXPECT_EQ(engine::NumericValue("  12ab"), 12);
    EXPECT_EQ(engine::NumericValue("-01"), -1);
    EXPECT_EQ(engine::NumericValue("2.5"), 2);
    EXPECT_EQ(engine::NumericValue("3.5"), 4);
    EXPECT_EQ(engine::NumericValue(""), 0);
    EXPECT_EQ(engine::NumericValue("1e2x"), 100);
    EXPECT_THROW(engine::NumericValue("32768"), std::exception);
    EXPECT_EQ(engine::NumericValue("-32768"), -32768);
}

} // namespace
