#include "engine/Template.h"

#include "platform/MessageBox.h"

#include <random>

#include <gtest/gtest.h>

namespace {

struct Parsed : engine::TemplateFields
{
    bool ok = false;
};

Parsed Parse(const std::string& record)
{
    Parsed p;
    p.name = "untouched";
    p.description = "untouched";
    p.passCount = -99;
    p.passes = {"keep"};
    p.renameCount = -99;
    p.truncate = true;
    p.version = "untouched";
    p.ok = engine::ParseTemplate(record, p);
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

// The check every record a run shreds with passes first. The parser takes most of the torn records below, as
// templates of no passes (a plain delete); the check refuses each and says where.
TEST(TemplateRecordProblemTest, RefusesEveryTornRecordAndSaysWhere)
{
    for (const auto& builtin : engine::BuiltInTemplates())
        EXPECT_EQ(engine::TemplateRecordProblem(builtin.record), std::nullopt) << builtin.name;
    for (const std::string record : {"004Zero00000000011.0", "003Two007a\r\nb\r\nc002????025500311.0"})
        EXPECT_EQ(engine::TemplateRecordProblem(record), std::nullopt) << record;

    const std::string basic = engine::BuiltInTemplates()[0].record;
    const std::string nul(1, '\0');
    const struct
    {
        std::string record;
        std::string problem;
    } torn[] = {
        {"", "the record ends before its name length at character 1"},
        {"garbage", "the name length at character 1 is not 3 digits"},
        {"011Basic Shred003abc", "the record ends before its pass count at character 21"},
        {basic.substr(0, 300), "the record ends before its pass count at character 507"},
        {basic.substr(0, basic.size() - 1), "the record does not end in its version 1.0 at character 518"},
        {basic + "x", "the record does not end in its version 1.0 at character 518"},
        {"099Short000000000011.0", "the record ends before its description length at character 103"},
        {"004Test00000a00000011.0", "the pass count at character 11 is not 3 digits"},
        {"004Test000-01000011.0", "the pass count at character 11 is not 3 digits"},
        {"004Test000001??  00011.0", "the entry of pass 1 at character 14 is not 4 digits or ????"},
        {"004Test0000020255ab1200011.0", "the entry of pass 2 at character 18 is not 4 digits or ????"},
        {"004Test000001025600011.0", "pass 1 writes byte 256, above 255"},
        {"004Test0000010255 0011.0", "the rename count at character 18 is not 3 digits"},
        {"004Test000001025500021.0", "the truncate flag at character 21 is not 0 or 1"},
        {"004Test0000000001.1", "the record does not end in its version 1.0 at character 18"},
        {"004Te" + nul + "t000000000" + nul + "1.0", "the truncate flag at character 17 is not 0 or 1"},
    };
    for (const auto& c : torn)
        EXPECT_EQ(engine::TemplateRecordProblem(c.record), c.problem) << c.record;
}

// Random bytes are no template, whatever they hold.
TEST(TemplateRecordProblemTest, RandomBytesAreRefused)
{
    std::mt19937 random(33);
    for (int i = 0; i < 200; ++i) {
        std::string record(static_cast<size_t>(random() % 600), '\0');
        for (char& c : record)
            c = static_cast<char>(random() % 256);
        EXPECT_NE(engine::TemplateRecordProblem(record), std::nullopt) << i;
    }
}

TEST(TemplateRecordNameTest, TheNameWhereTheRecordStillHoldsIt)
{
    EXPECT_EQ(engine::TemplateRecordName("011Basic Shred003abc"), "Basic Shred");
    EXPECT_EQ(engine::TemplateRecordName("000"), "");
    EXPECT_EQ(engine::TemplateRecordName("garbage"), "");
    EXPECT_EQ(engine::TemplateRecordName("011Basic"), "");
    EXPECT_EQ(engine::TemplateRecordName("-1X"), "");
}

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
