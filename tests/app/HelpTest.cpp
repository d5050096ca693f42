// Help topics and web pages: the pages beside the program are there and are well-formed HTML, and targets reach the
// desktop's default handler (a stand-in that records its arguments) or give the right message when they cannot.
#include "app/Help.h"

#include "app/Utility.h"
#include "app/WebBrowser.h"
#include "common/ErrorReport.h"
#include "platform/MessageBox.h"
#include "platform/Win32.h"
#include "support/StandInBrowser.h"
#include "support/TestSupport.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using testsupport::IsolatedEnvironment;
using testsupport::StandInBrowser;

// A strict check of our own pages: well-formed HTML5 as we write it (every element closed, attributes quoted, known
// elements and entities only, a few content rules), so that a page that a browser would silently repair fails here.
class HtmlCheck
{
public:
    explicit HtmlCheck(const std::string& text) : mText(text) { Run(); }

    const std::vector<std::string>& errors() const { return mErrors; }
    const std::set<std::string>& ids() const { return mIds; }
    const std::vector<std::string>& links() const { return mLinks; } // href and src values, in order
    const std::string& title() const { return mTitle; }
    bool linksStylesheet(const std::string& name) const { return mStylesheets.count(name) != 0; }

private:
    static bool IsVoid(const std::string& name)
    {
        static const std::set<std::string> kVoid = {"meta", "link", "br", "hr", "img", "col"};
        return kVoid.count(name) != 0;
    }

    static bool IsKnown(const std::string& name)
    {
        static const std::set<std::string> kKnown = {
            "html",       "head",    "body",    "title", "meta", "link",       "main", "nav",   "header",
            "footer",     "section", "article", "aside", "h1",   "h2",         "h3",   "h4",    "p",
            "a",          "ul",      "ol",      "li",    "dl",   "dt",         "dd",   "table", "caption",
            "thead",      "tbody",   "tr",      "th",    "td",   "code",       "kbd",  "samp",  "var",
            "em",         "strong",  "span",    "div",   "pre",  "br",         "hr",   "img",   "figure",
            "figcaption", "abbr",    "small",   "sub",   "sup",  "blockquote", "q",    "col",   "colgroup",
        };
        return kKnown.count(name) != 0;
    }

    static bool IsBlock(const std::string& name)
    {
        static const std::set<std::string> kBlock = {
            "p",   "div",        "ul",      "ol",  "dl",   "table",  "h1",     "h2",     "h3",    "h4",
            "pre", "blockquote", "section", "nav", "main", "header", "footer", "figure", "aside", "hr"};
        return kBlock.count(name) != 0;
    }

    // The parents an element may have; elements not listed may stand anywhere inside body.
    static const std::set<std::string>* AllowedParents(const std::string& name)
    {
        static const std::map<std::string, std::set<std::string>> kParents = {
            {"head", {"html"}},   {"body", {"html"}},     {"title", {"head"}},
            {"meta", {"head"}},   {"link", {"head"}},     {"li", {"ul", "ol"}},
            {"dt", {"dl"}},       {"dd", {"dl"}},         {"tr", {"thead", "tbody", "table"}},
            {"td", {"tr"}},       {"th", {"tr"}},         {"thead", {"table"}},
            {"tbody", {"table"}}, {"caption", {"table"}},
        };
        const auto found = kParents.find(name);
        return found != kParents.end() ? &found->second : nullptr;
    }

    // Elements whose direct content is elements only: text there is an error.
    static bool HoldsNoText(const std::string& name)
    {
        static const std::set<std::string> kNoText = {"html",  "head",  "ul",    "ol", "dl",
                                                      "table", "thead", "tbody", "tr"};
        return kNoText.count(name) != 0;
    }

    void Error(const std::string& what) { mErrors.push_back(what + " (at byte " + std::to_string(mPos) + ")"); }

    bool Inside(const std::string& name) const { return std::find(mOpen.begin(), mOpen.end(), name) != mOpen.end(); }

    void Run()
    {
        static const std::string kDoctype = "<!DOCTYPE html>";
        if (mText.compare(0, kDoctype.size(), kDoctype) != 0) {
            Error("no <!DOCTYPE html> at the start");
            return;
        }
        mPos = kDoctype.size();
        while (mPos < mText.size()) {
            const char c = mText[mPos];
            if (c == '<')
                Tag();
            else if (c == '&')
                Entity(true);
            else
                Text(c);
        }
        for (const std::string& name : mOpen)
            Error("<" + name + "> is never closed");
        if (!mSawHtml || !mSawHead || !mSawBody)
            Error("html, head and body are all needed");
        if (mTitle.empty())
            Error("no title");
        if (!mCharset)
            Error("no <meta charset=\"utf-8\">");
        if (!mLang)
            Error("no lang on <html>");
    }

    void Text(char c)
    {
        if (c != ' ' && c != '\n' && c != '\t' && c != '\r') {
            if (mOpen.empty())
                Error("text outside <html>");
            else if (HoldsNoText(mOpen.back()))
                Error("text directly inside <" + mOpen.back() + ">");
            if (!mOpen.empty() && mOpen.back() == "title")
                mTitle += c;
        }
        ++mPos;
    }

    // An entity in text or in an attribute value; true when it is one we know.
    bool Entity(bool inText)
    {
        static const std::set<std::string> kNames = {"amp",    "lt",     "gt",     "quot", "apos", "nbsp",
                                                     "mdash",  "ndash",  "hellip", "rarr", "larr", "times",
                                                     "divide", "middot", "frac12", "copy", "deg"};
        const size_t end = mText.find(';', mPos);
        const std::string name = end == std::string::npos ? std::string() : mText.substr(mPos + 1, end - mPos - 1);
        bool known = kNames.count(name) != 0;
        if (!known && name.size() > 1 && name[0] == '#') {
            const bool hex = name[1] == 'x';
            const std::string digits = name.substr(hex ? 2 : 1);
            known = !digits.empty() && std::all_of(digits.begin(), digits.end(), [hex](char d) {
                return std::isdigit(static_cast<unsigned char>(d)) != 0 ||
                       (hex && std::isxdigit(static_cast<unsigned char>(d)) != 0);
            });
        }
        if (!known) {
            Error("a bare '&' or an unknown entity");
            ++mPos;
            if (inText && !mOpen.empty() && HoldsNoText(mOpen.back()))
                Error("text directly inside <" + mOpen.back() + ">");
            return false;
        }
        if (inText && !mOpen.empty() && HoldsNoText(mOpen.back()))
            Error("text directly inside <" + mOpen.back() + ">");
        if (inText && !mOpen.empty() && mOpen.back() == "title")
            mTitle += mText.substr(mPos, end - mPos + 1);
        mPos = end + 1;
        return true;
    }

    std::string Name()
    {
        const size_t start = mPos;
        while (mPos < mText.size() &&
               (std::islower(static_cast<unsigned char>(mText[mPos])) != 0 ||
                std::isdigit(static_cast<unsigned char>(mText[mPos])) != 0 || (mPos > start && mText[mPos] == '-')))
            ++mPos;
        return mText.substr(start, mPos - start);
    }

    void SkipBlanks()
    {
        while (mPos < mText.size() && std::isspace(static_cast<unsigned char>(mText[mPos])) != 0)
            ++mPos;
    }

    void Tag()
    {
        if (mText.compare(mPos, 4, "<!--") == 0) {
            const size_t end = mText.find("-->", mPos + 4);
            if (end == std::string::npos) {
                Error("a comment that is never closed");
                mPos = mText.size();
            } else {
                mPos = end + 3;
            }
            return;
        }
        const bool closing = mText.compare(mPos, 2, "</") == 0;
        mPos += closing ? 2 : 1;
        const std::string name = Name();
        if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0])) != 0) {
            Error("a '<' that starts no tag");
            return;
        }
        if (!IsKnown(name))
            Error("unknown element <" + name + ">");
        if (closing) {
            SkipBlanks();
            if (mPos >= mText.size() || mText[mPos] != '>')
                Error("</" + name + "> does not end with '>'");
            else
                ++mPos;
            if (IsVoid(name))
                Error("</" + name + "> closes an element that has no end");
            else if (mOpen.empty() || mOpen.back() != name)
                Error("</" + name + "> closes " + (mOpen.empty() ? std::string("nothing") : "<" + mOpen.back() + ">"));
            else
                mOpen.pop_back();
            return;
        }
        Open(name, Attributes(name));
    }

    std::map<std::string, std::string> Attributes(const std::string& element)
    {
        std::map<std::string, std::string> attributes;
        for (;;) {
            SkipBlanks();
            if (mPos >= mText.size()) {
                Error("<" + element + " never ends");
                return attributes;
            }
            if (mText[mPos] == '>') {
                ++mPos;
                return attributes;
            }
            if (mText.compare(mPos, 2, "/>") == 0) {
                if (!IsVoid(element))
                    Error("<" + element + "/> on an element that needs an end tag");
                mPos += 2;
                return attributes;
            }
            const std::string name = Name();
            if (name.empty()) {
                Error("a bad attribute in <" + element + ">");
                ++mPos;
                continue;
            }
            std::string value;
            SkipBlanks();
            if (mPos < mText.size() && mText[mPos] == '=') {
                ++mPos;
                SkipBlanks();
                const char quote = mPos < mText.size() ? mText[mPos] : '\0';
                if (quote != '"' && quote != '\'') {
                    Error("an unquoted value of " + name + " in <" + element + ">");
                    return attributes;
                }
                const size_t end = mText.find(quote, mPos + 1);
                if (end == std::string::npos) {
                    Error("a value of " + name + " that is never closed");
                    mPos = mText.size();
                    return attributes;
                }
                value = mText.substr(mPos + 1, end - mPos - 1);
                if (value.find('<') != std::string::npos)
                    Error("a '<' inside the value of " + name);
                for (size_t amp = value.find('&'); amp != std::string::npos; amp = value.find('&', amp + 1)) {
                    const size_t saved = mPos;
                    mPos += 1 + amp;
                    Entity(false);
                    mPos = saved;
                }
                mPos = end + 1;
            }
            if (!attributes.emplace(name, value).second)
                Error("attribute " + name + " twice in <" + element + ">");
        }
    }

    void Open(const std::string& name, const std::map<std::string, std::string>& attributes)
    {
        const std::string parent = mOpen.empty() ? std::string() : mOpen.back();
        if (name == "html") {
            if (!mOpen.empty() || mSawHtml)
                Error("a second or nested <html>");
            mSawHtml = true;
            mLang = attributes.count("lang") != 0 && !attributes.at("lang").empty();
        } else if (mOpen.empty()) {
            Error("<" + name + "> outside <html>");
        }
        if (name == "head")
            mSawHead = true;
        if (name == "body") {
            if (!mSawHead)
                Error("<body> before <head>");
            mSawBody = true;
        }
        if (const std::set<std::string>* parents = AllowedParents(name);
            parents != nullptr && parents->count(parent) == 0)
            Error("<" + name + "> inside <" + parent + ">");
        if (AllowedParents(name) == nullptr && name != "html" && !Inside("body"))
            Error("<" + name + "> outside <body>");
        if (parent == "p" && IsBlock(name))
            Error("<" + name + "> inside <p>");
        if (name == "a" && Inside("a"))
            Error("<a> inside <a>");
        if (name == "meta" && attributes.count("charset") != 0)
            mCharset = attributes.at("charset") == "utf-8";
        if (const auto id = attributes.find("id"); id != attributes.end() && !mIds.insert(id->second).second)
            Error("id \"" + id->second + "\" twice");
        for (const char* linkAttribute : {"href", "src"}) {
            if (const auto link = attributes.find(linkAttribute); link != attributes.end())
                mLinks.push_back(link->second);
        }
        if (name == "link" && attributes.count("rel") != 0 && attributes.at("rel") == "stylesheet" &&
            attributes.count("href") != 0)
            mStylesheets.insert(attributes.at("href"));
        if (!IsVoid(name))
            mOpen.push_back(name);
    }

    const std::string& mText;
    size_t mPos = 0;
    std::vector<std::string> mOpen;
    std::vector<std::string> mErrors;
    std::set<std::string> mIds;
    std::vector<std::string> mLinks;
    std::set<std::string> mStylesheets;
    std::string mTitle;
    bool mSawHtml = false, mSawHead = false, mSawBody = false, mCharset = false, mLang = false;
};

std::string Page(const std::string& body)
{
    return "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta "
           "charset=\"utf-8\">\n<title>T</title>\n</head>\n<body>\n" +
           body + "\n</body>\n</html>\n";
}

TEST(HtmlCheckTest, AcceptsAPlainPageAndCatchesWhatABrowserWouldRepair)
{
    EXPECT_EQ(HtmlCheck(Page("<p>One &amp; two &#8212; <a href=\"x.htm#a\">x</a><br></p>")).errors(),
              std::vector<std::string>{});
    const std::vector<std::pair<const char*, std::string>> broken = {
        {"unclosed element", Page("<p>open")},
        {"crossed elements", Page("<p><em>a</p></em>")},
        {"unknown entity", Page("<p>&nbps;</p>")},
        {"bare ampersand", Page("<p>Tom & Jerry</p>")},
        {"unquoted attribute", Page("<p><a href=x.htm>x</a></p>")},
        {"list inside a paragraph", Page("<p><ul><li>a</li></ul></p>")},
        {"item outside a list", Page("<li>a</li>")},
        {"text directly in a table", Page("<table>a</table>")},
        {"duplicate id", Page("<h2 id=\"a\">1</h2><h2 id=\"a\">2</h2>")},
        {"stray '<'", Page("<p>1 < 2</p>")},
        {"end tag of a void element", Page("<p>a<br></br></p>")},
        {"unknown element", Page("<center>a</center>")},
        {"no doctype", "<html lang=\"en\"><head><meta charset=\"utf-8\"><title>T</title></head><body></body></html>"},
        {"no title", "<!DOCTYPE html><html lang=\"en\"><head><meta charset=\"utf-8\"></head><body></body></html>"},
        {"no lang", "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>T</title></head><body></body></html>"},
    };
    for (const auto& [label, text] : broken)
        EXPECT_FALSE(HtmlCheck(text).errors().empty()) << label;
}

std::string HelpFolder()
{
    return app::AddBackslash(app::GetWindowsFolder()) + "help/";
}

// The folders of the help's languages beside the program: this system's English in help/, German in help/de/.
class HelpPagesTest : public ::testing::TestWithParam<std::string>
{
protected:
    static std::string Folder() { return HelpFolder() + GetParam(); }
};

INSTANTIATE_TEST_SUITE_P(Languages, HelpPagesTest, ::testing::Values(std::string(), std::string("de/")),
                         [](const ::testing::TestParamInfo<std::string>& language) {
                             return language.param.empty() ? std::string("English") : std::string("German");
                         });

// Every topic the program opens lies in help/ beside the program (here: beside this test, where the build puts it as
// it puts it beside the program), in each language, and is a well-formed page; every page of the folder links the
// shared stylesheet, and every link between pages leads to a page and an anchor that exist.
TEST_P(HelpPagesTest, EveryTopicLiesBesideTheProgramAsAWellFormedPage)
{
    const std::string folder = Folder();
    std::vector<std::string> topics = app::kHelpTopics;
    topics.push_back("limitations.htm");
    for (const std::string& topic : topics)
        EXPECT_TRUE(std::filesystem::is_regular_file(folder + topic)) << folder + topic;
    ASSERT_TRUE(std::filesystem::is_regular_file(HelpFolder() + "help.css"));
    const std::string stylesheet = GetParam().empty() ? "help.css" : "../help.css";

    std::map<std::string, std::set<std::string>> idsOfPage;
    std::map<std::string, std::vector<std::string>> linksOfPage;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() != ".htm")
            continue;
        const std::string text = testsupport::ReadFile(entry.path().string());
        const HtmlCheck check(text);
        EXPECT_EQ(check.errors(), std::vector<std::string>{}) << name;
        EXPECT_TRUE(check.linksStylesheet(stylesheet)) << name;
        EXPECT_NE(check.title().find("Tarnwick"), std::string::npos) << name << ": " << check.title();
        idsOfPage[name] = check.ids();
        linksOfPage[name] = check.links();
    }
    EXPECT_GE(idsOfPage.size(), topics.size());

    for (const auto& [page, links] : linksOfPage) {
        for (const std::string& link : links) {
            if (link.rfind("https://", 0) == 0 || link.rfind("mailto:", 0) == 0)
                continue;
            const size_t hash = link.find('#');
            const std::string file = hash == std::string::npos ? link : link.substr(0, hash);
            const std::string anchor = hash == std::string::npos ? std::string() : link.substr(hash + 1);
            const std::string target = file.empty() ? page : file;
            EXPECT_TRUE(std::filesystem::is_regular_file(folder + target)) << page << " links " << link;
            if (!anchor.empty() && idsOfPage.count(target) != 0) {
                EXPECT_EQ(idsOfPage[target].count(anchor), 1u) << page << " links " << link;
            }
        }
    }
}

// The pages speak this system's words, as the windows do: no Windows, Explorer, Start Menu, Recycle Bin, Quick Launch
// or Send To; the German pages name the menus and pages as the German windows do, never by their English captions.
TEST_P(HelpPagesTest, PagesNameNoWindowsThings)
{
    // As the windows write them; the launcher folder's own name ("quicklaunch") is a folder of this system.
    const std::regex windowsWords(
        GetParam().empty()
            ? R"(\bWindows\b|Explorer|Start ?Menu|Recycle ?Bin|Quick ?Launch|Send ?To)"
            : R"(\bWindows\b|Explorer|Start ?Menu|Recycle ?Bin|Quick ?Launch|Send ?To|"ui">(Tools|Options|File|Edit|View|Help|Cancel)\b)");
    for (const auto& entry : std::filesystem::directory_iterator(Folder())) {
        if (entry.path().extension() != ".htm")
            continue;
        const std::string text = testsupport::ReadFile(entry.path().string());
        std::smatch found;
        EXPECT_FALSE(std::regex_search(text, found, windowsWords))
            << entry.path().filename() << ": " << found.str() << " at " << found.position();
    }
}

class HelpBrowserTest : public ::testing::Test
{
protected:
    void SetUp() override { platform::MessageBoxClearHistory(); }
    void TearDown() override { platform::MessageBoxClearHistory(); }

    static std::vector<platform::MessageBoxRecord> Boxes() { return platform::MessageBoxHistory(); }

    static void ExpectOnlyBox(const std::string& text, const std::string& caption)
    {
        const auto boxes = Boxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, text);
        EXPECT_EQ(boxes[0].caption, caption);
        EXPECT_EQ(boxes[0].style, platform::MB_ICONEXCLAMATION);
    }

    IsolatedEnvironment mEnvironment;
    StandInBrowser mBrowser{mEnvironment};
};

TEST_F(HelpBrowserTest, TopicBesideTheProgramGoesToThePageHandlerAsItsFullPath)
{
    mBrowser.InstallDefaults();
    app::ShowHelpTopic("index.htm");
    const auto calls = mBrowser.WaitForCalls(1);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], (std::vector<std::string>{"html", HelpFolder() + "index.htm"}));
    EXPECT_EQ(calls[0][1].front(), '/');
    EXPECT_TRUE(Boxes().empty());
}

// A help language opens its own page where the help has one, and the English one where it has none.
TEST_F(HelpBrowserTest, TopicOfTheHelpLanguageGoesToItsOwnPage)
{
    mBrowser.InstallDefaults();
    // Each handler is started without waiting for it: the next topic opens only once the last one's call is
    // recorded, so that the calls come in the order the topics were opened.
    size_t opened = 0;
    for (const char* language : {"de", "fr", "../de"}) {
        app::SetHelpLanguage(language);
        app::ShowHelpTopic("tabmisc.htm");
        ASSERT_EQ(mBrowser.WaitForCalls(++opened).size(), opened);
    }
    app::SetHelpLanguage(std::string());
    const auto calls = mBrowser.Calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0], (std::vector<std::string>{"html", HelpFolder() + "de/tabmisc.htm"}));
    EXPECT_EQ(calls[1], (std::vector<std::string>{"html", HelpFolder() + "tabmisc.htm"}));
    EXPECT_EQ(calls[2], (std::vector<std::string>{"html", HelpFolder() + "tabmisc.htm"}));
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(HelpBrowserTest, WebAddressGoesToTheWebHandlerAsItStands)
{
    mBrowser.InstallDefaults();
    const std::string address = "https://vontrel.example/shred/support.htm";
    EXPECT_TRUE(app::LoadWebBrowser(nullptr, address));
    const auto calls = mBrowser.WaitForCalls(1);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], (std::vector<std::string>{"web", address}));
    EXPECT_TRUE(Boxes().empty());
}

// A missing topic, a hidden file, a folder of that name, or no program folder at all: only "Help Topic Not Found!",
// and no handler is started (the one start recorded at the end is the page that does exist).
TEST_F(HelpBrowserTest, TopicThatIsNoOrdinaryFileShowsOnlyNotFound)
{
    mBrowser.InstallDefaults();
    const std::string program = mEnvironment / "program/";
    std::filesystem::create_directories(program + "help/folder.htm");
    testsupport::WriteFile(program + "help/page.htm", "<!DOCTYPE html>");
    testsupport::WriteFile(program + "help/.hidden.htm", "<!DOCTYPE html>");
    const std::vector<std::pair<std::string, std::string>> cases = {
        {program, "missing.htm"}, {program, ".hidden.htm"}, {program, "folder.htm"}, {program, ""}, {"", "page.htm"},
    };
    for (const auto& [folder, topic] : cases) {
        SCOPED_TRACE(folder + " / " + topic);
        platform::MessageBoxClearHistory();
        app::ShowHelpTopicIn(folder, topic);
        ExpectOnlyBox("Help Topic Not Found!", app::ProgramTitle());
    }
    platform::MessageBoxClearHistory();
    app::ShowHelpTopicIn(program, "page.htm");
    EXPECT_TRUE(Boxes().empty());
    const auto calls = mBrowser.WaitForCalls(1);
    EXPECT_EQ(calls, (std::vector<std::vector<std::string>>{{"html", program + "help/page.htm"}}));
}

// Each case starts from working defaults, so that GIO has seen the change once it names what the case leaves (an
// entry marked deleted is still named by GIO; the program does not start it).
TEST_F(HelpBrowserTest, NoHandlerGivesCouldNotFindWebBrowser)
{
    const std::string notExecutable = mEnvironment / "not-executable";
    testsupport::WriteFile(notExecutable, "#!/bin/sh\n");
    ::chmod(notExecutable.c_str(), 0644);
    const auto withEntry = [this](const std::string& exec, const std::string& moreLines = "") {
        mBrowser.AddEntry("other.desktop", exec, moreLines);
        mBrowser.SetDefault(StandInBrowser::kWebType, "other.desktop");
    };
    struct Case
    {
        const char* label;
        std::function<void()> arrange;
        std::string named; // what GIO names afterwards
    };
    const std::vector<Case> cases = {
        {"no association", [this] { mBrowser.ClearDefaults(); }, ""},
        {"an association with a desktop entry that does not exist",
         [this] { mBrowser.SetDefault(StandInBrowser::kWebType, "gone.desktop"); }, ""},
        {"an association with a hidden (deleted) desktop entry",
         [&] { withEntry(mBrowser.Recorder() + " web %u", "Hidden=true\n"); }, "other.desktop"},
        {"an entry whose program does not exist", [&] { withEntry("/nonexistent/browser %u"); }, ""},
        {"an entry whose program may not be executed", [&] { withEntry(notExecutable + " %u"); }, ""},
        {"an entry whose Exec line has an open quote", [&] { withEntry(mBrowser.Recorder() + " \"web %u"); }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        mBrowser.InstallDefaults();
        c.arrange();
        ASSERT_TRUE(StandInBrowser::WaitForDefault(StandInBrowser::kWebType, c.named));
        platform::MessageBoxClearHistory();
        EXPECT_TRUE(app::LoadWebBrowser(nullptr, "https://tarnwick.example"));
        ExpectOnlyBox("Could not find Web Browser!", app::ProgramTitle());
    }
    // Nothing was started meanwhile: a page opened now is the first start recorded.
    mBrowser.InstallDefaults();
    EXPECT_TRUE(app::LoadWebBrowser(nullptr, "https://tarnwick.example/"));
    EXPECT_EQ(mBrowser.WaitForCalls(1), (std::vector<std::vector<std::string>>{{"web", "https://tarnwick.example/"}}));
}

// A handler that the system refuses to start (its working folder is gone), named as the default in the user's
// associations or only in the older list of defaults that a desktop's data folder may still hold.
TEST_F(HelpBrowserTest, HandlerThatCannotStartGivesWebPageNotOpened)
{
    const std::vector<std::pair<const char*, std::function<void()>>> cases = {
        {"named in the associations", [this] { mBrowser.SetDefault(StandInBrowser::kWebType, "stale.desktop"); }},
        {"named in the list of defaults",
         [] {
             testsupport::WriteFile(StandInBrowser::DataHome() + "/applications/defaults.list",
                                    std::string("[Default Applications]\n") + StandInBrowser::kWebType +
                                        "=stale.desktop\n");
         }},
    };
    for (const auto& [label, arrange] : cases) {
        SCOPED_TRACE(label);
        mBrowser.ClearDefaults();
        std::filesystem::remove(StandInBrowser::DataHome() + "/applications/defaults.list");
        // GIO has seen the last case's default go before this one's is arranged: what it names then is this case's.
        ASSERT_TRUE(StandInBrowser::WaitForDefault(StandInBrowser::kWebType, ""));
        mBrowser.AddEntry("stale.desktop", mBrowser.Recorder() + " web %u", "Path=" + (mEnvironment / "gone") + "\n");
        arrange();
        ASSERT_TRUE(StandInBrowser::WaitForDefault(StandInBrowser::kWebType, "stale.desktop"));
        platform::MessageBoxClearHistory();
        EXPECT_TRUE(app::LoadWebBrowser(nullptr, "https://tarnwick.example"));
        ExpectOnlyBox("Web Page Not Opened", "URL Failed");
    }
    EXPECT_TRUE(mBrowser.Calls().empty());
}

// The desktop entry's quoting and field codes reach the program as its own arguments, never through a shell; a
// local page given to a handler that takes paths arrives as its path, however its name is spelt.
TEST_F(HelpBrowserTest, DesktopEntryQuotingAndFieldCodesReachTheProgram)
{
    mBrowser.AddEntry("quoting.desktop", mBrowser.Recorder() + " \"two words\" --entry=%k %i %c\\s%u",
                      "Icon=web-browser\n");
    mBrowser.SetDefault(StandInBrowser::kWebType, "quoting.desktop");
    mBrowser.AddEntry("pages.desktop", mBrowser.Recorder() + " html %f");
    mBrowser.SetDefault(StandInBrowser::kPagesType, "pages.desktop");
    ASSERT_TRUE(StandInBrowser::WaitForDefault(StandInBrowser::kWebType, "quoting.desktop"));
    ASSERT_TRUE(StandInBrowser::WaitForDefault(StandInBrowser::kPagesType, "pages.desktop"));

    EXPECT_TRUE(app::LoadWebBrowser(nullptr, "https://tarnwick.example/a b"));
    ASSERT_EQ(mBrowser.WaitForCalls(1).size(), 1u);
    const std::string page = mEnvironment / "a page; $(echo no) 'quoted' #1%20.htm";
    testsupport::WriteFile(page, "<!DOCTYPE html>");
    EXPECT_TRUE(app::LoadWebBrowser(nullptr, page));
    EXPECT_EQ(mBrowser.WaitForCalls(2),
              (std::vector<std::vector<std::string>>{
                  {"two words", "--entry=" + StandInBrowser::DataHome() + "/applications/quoting.desktop", "--icon",
                   "web-browser", "Stand-in", "https://tarnwick.example/a b"},
                  {"html", page}}));
    EXPECT_TRUE(Boxes().empty());
}

} // namespace
