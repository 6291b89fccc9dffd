/*
 * Pins down the command lines that carry orders to the transcoder, authoring, disc writer, probe
 * and frame grab workers. Compose functions turn orders into text, most of them with the option to
 * refuse, and Parse functions turn the text back into fields. The tests therefore compare the
 * exact text, send orders through both directions and feed in broken lines. Fields are known by
 * their position and not by a name, so a change on one side needs the same change on the other. No
 * worker is started here.
 */
#include "common/WorkerCommandLines.h"

#include <gtest/gtest.h>

namespace {

// The blank in the folder makes the tests that use it cover paths with blanks. File names are
// appended directly, so the closing slash is needed.
const std::string kFolder = "/opt/Qv Discoria/";

TEST(TranscoderCommandLine, IsTheTitleIdAndReadsItsLeadingDigits)
{
    EXPECT_EQ(ComposeTranscoderCommandLine(123456), "123456");
    struct Row {
        const char* text;
        int32_t titleId;
    };
    // Reading stops at the first character that is no digit, so "42abc" gives 42. Text that
    // doesn't start with a digit gives 0, even if only a blank comes first. 2147483647 is the
    // largest int32_t, and one more gives 0 instead of wrapping round. A result of 0 thus doesn't
    // tell a bad line from title 0.
    const Row rows[] = {
        {"123456", 123456},         {"0", 0},          {"", 0},   {"abc", 0}, {"42abc", 42},
        {"2147483647", 2147483647}, {"2147483648", 0}, {" 7", 0},
    };
    for (const Row& row : rows)
        EXPECT_EQ(ParseTranscoderCommandLine(row.text), row.titleId) << row.text;
}

TEST(AuthoringCommandLine, RoundTripsFiveFieldsBehindTheQuotedExecutable)
{
    const std::string executable = kFolder + "QvAuthoring";
    const AuthoringCommandLine orders{kFolder + "menu/data/menu.xml", kFolder + "menu/data/alltitles.xml",
                                      "QvAuthoringFileMappingObject", "/home/jürgen/DVD Ausgabe/Urlaub 2009",
                                      AuthoringStandard(2)};
    const ComposedCommandLine composed = ComposeAuthoringCommandLine(executable, orders);
    ASSERT_TRUE(composed.ok());
    // One blank separates the executable from the fields, and the fields follow each other without
    // any gap. The order is menu project, job file, block name, output folder, standard.
    EXPECT_EQ(composed.text,
              "\"" + executable + "\" <" + kFolder + "menu/data/menu.xml><" + kFolder
                  + "menu/data/alltitles.xml><QvAuthoringFileMappingObject>"
                    "</home/jürgen/DVD Ausgabe/Urlaub 2009><ntsc>");

    // The parser gets the complete line and has to step over the quoted executable, whose path
    // contains a blank.
    const auto parsed = ParseAuthoringCommandLine(composed.text);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->menuProjectPath, orders.menuProjectPath);
    EXPECT_EQ(parsed->jobFilePath, orders.jobFilePath);
    EXPECT_EQ(parsed->blockName, orders.blockName);
    EXPECT_EQ(parsed->outputFolder, orders.outputFolder);
    EXPECT_EQ(parsed->standard, "ntsc");
    // Of the values tried here, 2 gives ntsc, while 1 and 0 both give pal.
    EXPECT_EQ(AuthoringStandard(1), "pal");
    EXPECT_EQ(AuthoringStandard(0), "pal");
}

TEST(AuthoringCommandLine, MissingFieldEndsTheWorkerWithoutWork)
{
    // Four fields, a fifth field that is never closed, and a line with nothing behind the
    // executable are refused as a whole instead of being returned half filled.
    EXPECT_FALSE(ParseAuthoringCommandLine("\"/opt/QvAuthoring\" <a><b><c><d>"));
    EXPECT_FALSE(ParseAuthoringCommandLine("\"/opt/QvAuthoring\" <a><b><c><d><e"));
    EXPECT_FALSE(ParseAuthoringCommandLine("\"/opt/Qv<x>Authoring"));
}

TEST(DiscWriterCommandLine, RoundTripsImageAndDiscOrders)
{
    const std::string executable = kFolder + "QvDiscWriter";
    struct Row {
        DiscWriterCommandLine orders;
        std::string parameters;
    };
    // Both modes start with kind, mode, source folder and label. An image line goes on with the
    // image path and the block name; a disc line goes on with the device index, the block name and
    // the eject word. An empty label is still written as <>, because leaving it out would move the
    // fields behind it.
    const Row rows[] = {
        {{DiscWriterKind::Dvd, DiscWriterMode::Image, "/tmp/qv/QvDVDVideoTemp", "MY DVD",
          "/home/ana/Vídeos/mi disco.iso", 0, "QvPriBurnFileMappingObject", false},
         "<DVD><iso></tmp/qv/QvDVDVideoTemp><MY DVD></home/ana/Vídeos/mi disco.iso><QvPriBurnFileMappingObject>"},
        {{DiscWriterKind::Data, DiscWriterMode::Disc, "/tmp/qv/QvXVIDTemp", "Ferien", "", 1,
          "QvPriBurnFileMappingObject", true},
         "<data><disc></tmp/qv/QvXVIDTemp><Ferien><1><QvPriBurnFileMappingObject><yes>"},
        {{DiscWriterKind::Dvd, DiscWriterMode::Disc, "/tmp/qv/QvDVDVideoTemp", "", "", 12, "QvPriBurnFileMappingObject",
          false},
         "<DVD><disc></tmp/qv/QvDVDVideoTemp><><12><QvPriBurnFileMappingObject><no>"},
        // The program's temp folder follows the last field of either mode.
        {{DiscWriterKind::Dvd, DiscWriterMode::Image, "/tmp/qv/QvDiscoriaTemp/QvDVDVideoTemp", "MY DVD", "/x.iso", 0,
          "QvPriBurnFileMappingObject", false, "/tmp/qv/QvDiscoriaTemp/"},
         "<DVD><iso></tmp/qv/QvDiscoriaTemp/QvDVDVideoTemp><MY DVD></x.iso><QvPriBurnFileMappingObject>"
         "</tmp/qv/QvDiscoriaTemp/>"},
        {{DiscWriterKind::Data, DiscWriterMode::Disc, "/tmp/qv/QvDiscoriaTemp/QvXVIDTemp", "Ferien", "", 1,
          "QvPriBurnFileMappingObject", true, "/tmp/qv/QvDiscoriaTemp/"},
         "<data><disc></tmp/qv/QvDiscoriaTemp/QvXVIDTemp><Ferien><1><QvPriBurnFileMappingObject><yes>"
         "</tmp/qv/QvDiscoriaTemp/>"},
    };
    for (const Row& row : rows) {
        const ComposedCommandLine composed = ComposeDiscWriterCommandLine(executable, row.orders);
        ASSERT_TRUE(composed.ok());
        EXPECT_EQ(composed.text, "\"" + executable + "\" " + row.parameters);

        const auto parsed = ParseDiscWriterCommandLine(composed.text);
        ASSERT_TRUE(parsed) << composed.text;
        EXPECT_EQ(parsed->kind, row.orders.kind);
        EXPECT_EQ(parsed->mode, row.orders.mode);
        EXPECT_EQ(parsed->sourceFolder, row.orders.sourceFolder);
        EXPECT_EQ(parsed->volumeLabel, row.orders.volumeLabel);
        // An image line carries no device index and no eject word, and a disc line carries no
        // image path. The parser returns 0, false and an empty path for them, so the rows must
        // hold just those values to compare equal.
        EXPECT_EQ(parsed->imagePath, row.orders.imagePath);
        EXPECT_EQ(parsed->deviceIndex, row.orders.deviceIndex);
        EXPECT_EQ(parsed->blockName, row.orders.blockName);
        EXPECT_EQ(parsed->eject, row.orders.eject);
        // Rows that leave out the temp folder have it empty. It is then not written at all and
        // must come back empty.
        EXPECT_EQ(parsed->tempFolder, row.orders.tempFolder);
    }
}

TEST(DiscWriterCommandLine, MissingFieldsStartNoWork)
{
    // The first line lacks the block name. The second has it but lacks the eject word that a disc
    // line needs. The last two have an unknown mode and fewer than six fields.
    for (const char* text : {
             "\"/opt/QvDiscWriter\" <DVD><iso></f><label></x.iso>",
             "\"/opt/QvDiscWriter\" <DVD><disc></f><label><0><block>",
             "\"/opt/QvDiscWriter\" <DVD><burn></f><label>",
             // Whatever the mode, the block name is the sixth field.
             "\"/opt/QvDiscWriter\" <DVD><burn></f><label><block>",
         })
        EXPECT_FALSE(ParseDiscWriterCommandLine(text)) << text;
}

// Orders the worker can fail on in its block reach it, so the parent reads the failure
// there instead of watching a worker that ended without a word.
TEST(DiscWriterCommandLine, LooseOrdersReachTheWorker)
{
    struct Row {
        const char* parameters;
        DiscWriterKind kind;
        DiscWriterMode mode;
        int32_t deviceIndex;
        const char* blockName;
        bool eject;
    };
    // Kind, mode and eject are read without regard to case. CD reads as Data, and an eject word
    // such as "maybe" reads as no. The device index takes leading digits, so "2x" gives 2 and
    // "first" gives 0, while a number too large for int32_t gives -1. With an unknown mode the
    // index and the eject word aren't read, which is why the last row expects 0 and false despite
    // <1> and <yes>.
    const Row rows[] = {
        {"<dvd><ISO></f><label></x.iso><block>", DiscWriterKind::Dvd, DiscWriterMode::Image, 0, "block", false},
        {"<CD><Disc></f><label><first><block><YES>", DiscWriterKind::Data, DiscWriterMode::Disc, 0, "block", true},
        {"<DVD><disc></f><label><-1><block><no>", DiscWriterKind::Dvd, DiscWriterMode::Disc, -1, "block", false},
        {"<DVD><disc></f><label><2x><block><maybe>", DiscWriterKind::Dvd, DiscWriterMode::Disc, 2, "block", false},
        {"<DVD><disc></f><label><99999999999><block><no>", DiscWriterKind::Dvd, DiscWriterMode::Disc, -1, "block",
         false},
        // A line made for another mode keeps its block name in the sixth field.
        {"<DVD><burn></f><label></x.iso><block>", DiscWriterKind::Dvd, DiscWriterMode::None, 0, "block", false},
        {"<data><burn></f><label><1><block><yes>", DiscWriterKind::Data, DiscWriterMode::None, 0, "block", false},
    };
    for (const Row& row : rows) {
        const auto parsed = ParseDiscWriterCommandLine(std::string("\"/opt/QvDiscWriter\" ") + row.parameters);
        ASSERT_TRUE(parsed) << row.parameters;
        EXPECT_EQ(parsed->kind, row.kind) << row.parameters;
        EXPECT_EQ(parsed->mode, row.mode) << row.parameters;
        // An index of -1 gets through here, although the compose function refuses to write one.
        EXPECT_EQ(parsed->deviceIndex, row.deviceIndex) << row.parameters;
        EXPECT_EQ(parsed->blockName, row.blockName) << row.parameters;
        EXPECT_EQ(parsed->eject, row.eject) << row.parameters;
    }
}

// A '<' or '>' inside a field would shift every later field: the worker would build or
// burn from the wrong folder. Such orders are refused before any worker starts.
TEST(WorkerCommandLines, AngleBracketsInAFieldAreRefusedBeforeTheWorkerStarts)
{
    const std::string authoring = kFolder + "QvAuthoring";
    // Written out as a field, this folder would already end behind "best", at the first closing
    // bracket.
    AuthoringCommandLine orders{"/m.xml", "/a.xml", "QvAuthoringFileMappingObject", "/out/<best> of", "pal"};
    ComposedCommandLine composed = ComposeAuthoringCommandLine(authoring, orders);
    ASSERT_FALSE(composed.ok());
    // The refusal must name both the field and the offending value, so that the reader of the
    // message knows which setting to change.
    EXPECT_NE(composed.refusal->message.find("output folder"), std::string::npos);
    EXPECT_NE(composed.refusal->message.find("/out/<best> of"), std::string::npos);

    const std::string discWriter = kFolder + "QvDiscWriter";
    // A single bracket is enough for a refusal; it needn't be a pair.
    DiscWriterCommandLine image{DiscWriterKind::Dvd, DiscWriterMode::Image, "/tmp/w", "A>B", "/x.iso", 0, "b", false};
    composed = ComposeDiscWriterCommandLine(discWriter, image);
    ASSERT_FALSE(composed.ok());
    EXPECT_NE(composed.refusal->message.find("volume label"), std::string::npos);

    // The label is repaired first, so the next refusal can only come from the image path. The disc
    // orders below are changed in the same way, one bad field at a time.
    image.volumeLabel = "AB";
    image.imagePath = "/isos/<1>.iso";
    composed = ComposeDiscWriterCommandLine(discWriter, image);
    ASSERT_FALSE(composed.ok());
    EXPECT_NE(composed.refusal->message.find("image file path"), std::string::npos);

    DiscWriterCommandLine disc{DiscWriterKind::Data, DiscWriterMode::Disc, "/tmp/<w>", "AB", "", 0, "b", false};
    composed = ComposeDiscWriterCommandLine(discWriter, disc);
    ASSERT_FALSE(composed.ok());
    EXPECT_NE(composed.refusal->message.find("source folder"), std::string::npos);

    disc.sourceFolder = "/tmp/w";
    disc.tempFolder = "/tmp/<qv>/QvDiscoriaTemp/";
    composed = ComposeDiscWriterCommandLine(discWriter, disc);
    ASSERT_FALSE(composed.ok());
    EXPECT_NE(composed.refusal->message.find("temp folder"), std::string::npos);
    // Without this the last bracketed folder would remain, and the disc run below that has to
    // succeed would be refused.
    disc.tempFolder.clear();

    // The image path plays no part in a disc run.
    disc.sourceFolder = "/tmp/w";
    disc.imagePath = "<unused>";
    EXPECT_TRUE(ComposeDiscWriterCommandLine(discWriter, disc).ok());

    // All five fields are fine here. The quote in the executable's path would end the quoted part
    // too early and leave the rest of the path outside it.
    EXPECT_FALSE(ComposeAuthoringCommandLine("/opt/Qv\"Discoria/QvAuthoring", {"/m", "/a", "b", "/o", "pal"}).ok());
    disc.deviceIndex = -1;
    EXPECT_FALSE(ComposeDiscWriterCommandLine(discWriter, disc).ok());
}

TEST(ProbeCommandLine, CountIndexAndFolderOrRefusal)
{
    // No row expects this folder back: a line without a thumbnail folder is refused and not filled
    // in from here.
    const std::string programFolder = "/opt/qv/";
    // The number holds the worker count times 65536 plus the worker index, so 131073 is 2 * 65536
    // + 1: two workers, index 1. The folder is all that follows the first colon, later colons
    // included, and gets a closing slash if it has none. A quoted executable may come first. A
    // missing number, a sign, a letter among the digits, a number that is too large and an empty
    // folder are each refused.
    const struct {
        const char* text;
        bool accepted;
        int count, index;
        const char* folder;
    } rows[] = {
        {"65536:/tmp/qv/", true, 1, 0, "/tmp/qv/"},
        {"131072:/tmp/qv/", true, 2, 0, "/tmp/qv/"},
        {"131073:/tmp/qv/", true, 2, 1, "/tmp/qv/"},
        {"\"/opt/qv/QvProbe\" 131073:/tmp/qv/", true, 2, 1, "/tmp/qv/"},
        {"65536:/tmp/a:b/", true, 1, 0, "/tmp/a:b/"},
        {"65536:/tmp/qv", true, 1, 0, "/tmp/qv/"},
        {"1:/tmp/qv/", false, 0, 0, ""}, // worker count 0 would never move on
        {"65536:", false, 0, 0, ""},
        {"/tmp/qv/", false, 0, 0, ""},
        {":/tmp/qv/", false, 0, 0, ""},
        {"-65536:/tmp/qv/", false, 0, 0, ""},
        {"6x5536:/tmp/qv/", false, 0, 0, ""},
        {"99999999999:/tmp/qv/", false, 0, 0, ""},
        {"", false, 0, 0, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        const auto parsed = ParseProbeCommandLine(row.text, programFolder);
        // A failed ASSERT leaves the whole test and not just this row, so the trace above is what
        // tells which row it was.
        ASSERT_EQ(parsed.has_value(), row.accepted);
        // A refused line has no fields to compare.
        if (!parsed)
            continue;
        EXPECT_EQ(parsed->workerCount, row.count);
        EXPECT_EQ(parsed->workerIndex, row.index);
        EXPECT_EQ(parsed->thumbnailFolder, row.folder);
    }
}

TEST(ProbeCommandLine, RoundTripsCountIndexAndFolder)
{
    // Quotes, brackets, blanks and colons in the folder need no escaping, as the folder runs to
    // the end of the line. The last row gives 32767 * 65536 + 65534 = 2147483646, one below the
    // largest int32_t. It also shows that an index above the worker count passes through.
    const ProbeCommandLine rows[] = {
        {1, 0, "/tmp/qv/"},
        {2, 1, "/home/ana/Vídeos: 2009/\"thumbs\" <x>/"},
        {0x7FFF, 0xFFFE, "/t/"},
    };
    for (const ProbeCommandLine& orders : rows) {
        const std::string text = ComposeProbeCommandLine(orders);
        SCOPED_TRACE(text);
        const auto parsed = ParseProbeCommandLine(text, kFolder);
        ASSERT_TRUE(parsed);
        EXPECT_EQ(parsed->workerCount, orders.workerCount);
        EXPECT_EQ(parsed->workerIndex, orders.workerIndex);
        EXPECT_EQ(parsed->thumbnailFolder, orders.thumbnailFolder);
    }
    EXPECT_EQ(ComposeProbeCommandLine({2, 1, "/tmp/qv/"}), "131073:/tmp/qv/");
}

TEST(FrameGrabCommandLine, QuotedAndBareTokens)
{
    // Quotes keep a path with blanks together and are dropped from the token. A missing closing
    // quote isn't an error: the token then runs to the end of the text. The splitter sets no limit
    // of two tokens; the parse function below refuses the third.
    const struct {
        const char* text;
        std::vector<std::string> tokens;
    } rows[] = {
        {"\"/opt/qv dir/\"", {"/opt/qv dir/"}},
        {"\"/opt/qv/\" \"/opt/qv/menu/data/videobackground.xml\"",
         {"/opt/qv/", "/opt/qv/menu/data/videobackground.xml"}},
        {"/opt/qv/", {"/opt/qv/"}},
        {"\"/a/\" \"/b\" \"/c\"", {"/a/", "/b", "/c"}},
        {"\"/unterminated", {"/unterminated"}},
        {"", {}},
    };
    for (const auto& row : rows)
        EXPECT_EQ(SplitCommandLineTokens(row.text), row.tokens) << row.text;
}

TEST(FrameGrabCommandLine, RoundTripsChapterAndBackgroundModes)
{
    // The request path is optional and its presence tells the two modes apart. Without it the line
    // has one token and must parse back to an unset path, not to an empty one. The double blank in
    // the last row must survive the splitting.
    const FrameGrabCommandLine rows[] = {
        {kFolder, std::nullopt},
        {kFolder, kFolder + "menu/data/videobackground.xml"},
        {"/tmp/x/", "/home/jürgen/two  blanks.xml"},
    };
    for (const FrameGrabCommandLine& orders : rows) {
        const ComposedCommandLine composed = ComposeFrameGrabCommandLine(orders);
        ASSERT_TRUE(composed.ok());
        SCOPED_TRACE(composed.text);
        const auto parsed = ParseFrameGrabCommandLine(composed.text);
        ASSERT_TRUE(parsed);
        EXPECT_EQ(parsed->programFolder, orders.programFolder);
        EXPECT_EQ(parsed->requestPath, orders.requestPath);
    }
    EXPECT_EQ(ComposeFrameGrabCommandLine({"/opt/qv/", "/r.xml"}).text, "\"/opt/qv/\" \"/r.xml\"");
    // The worker adds the folder's slash; three tokens or none give it nothing to do.
    EXPECT_EQ(ParseFrameGrabCommandLine("\"/opt/qv\"")->programFolder, "/opt/qv/");
    EXPECT_FALSE(ParseFrameGrabCommandLine("\"/a/\" \"/b\" \"/c\""));
    EXPECT_FALSE(ParseFrameGrabCommandLine(""));

    // Tokens end at the next quote, so this path would break off behind "/say " and the worker
    // would get the wrong tokens.
    const ComposedCommandLine refused = ComposeFrameGrabCommandLine({"/opt/qv/", "/say \"cheese\".xml"});
    ASSERT_FALSE(refused.ok());
    EXPECT_NE(refused.refusal->message.find("request file"), std::string::npos);
    // The program folder is checked in the same way, even when there is no request file.
    EXPECT_FALSE(ComposeFrameGrabCommandLine({"/opt/\"qv\"/", std::nullopt}).ok());
}

} // namespace
