#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The command lines with which the main program starts its workers, and the worker-side
// parsers. Each text travels whole as the worker's only argument. Where a worker was
// designed to be started through the shell (QvAuthoring, QvDiscWriter), the text begins
// with its own quoted executable path and one blank, which the parser skips.

// The programs of the workers that get their orders as a composed line, in the program folder.
inline constexpr char kAuthoringProgramName[] = "QvAuthoring";
inline constexpr char kDiscWriterProgramName[] = "QvDiscWriter";

// QvTranscoder: the title id in decimal, nothing else; the same text names its block.
std::string ComposeTranscoderCommandLine(int32_t titleId);
// The decimal value of the leading digits; a text without digits, or a number that does
// not fit an int32, gives 0, which no title carries.
int32_t ParseTranscoderCommandLine(std::string_view text);

// QvProbe: "%d:" of (workerCount << 16) | workerIndex, followed directly by the folder
// that receives the thumbnails.
struct ProbeCommandLine {
    int workerCount = 0;
    int workerIndex = 0;
    std::string thumbnailFolder; // ends in '/'
};
// workerCount from 1 to 0x7FFF, workerIndex below it.
std::string ComposeProbeCommandLine(const ProbeCommandLine& orders);
// Reads the worker's command line; a text that starts with the program's own quoted
// path and a blank has that part removed first. Nullopt when the text is no such line,
// or names no worker (count 0) or no folder.
std::optional<ProbeCommandLine> ParseProbeCommandLine(const std::string& text, const std::string& programFolder);

// QvPageRender: the block name, quotes included, is the whole command line.
std::string ComposePageRenderCommandLine(std::string_view blockName);
std::string ParsePageRenderCommandLine(std::string_view text);

// QvAuthoring: five fields in angle brackets.
struct AuthoringCommandLine {
    std::string menuProjectPath; // "menu/data/menu.xml" of the program folder
    std::string jobFilePath; // "menu/data/alltitles.xml" of the program folder
    std::string blockName;
    std::string outputFolder;
    std::string standard; // "ntsc" or "pal"
};
// "ntsc" for the NTSC tvSystem of the encoding record, "pal" for every other value.
std::string AuthoringStandard(int32_t tvSystem);

// QvDiscWriter: kind, mode, folder, label, then the image path ("iso") or the writer
// number ("disc"), the block name, and for "disc" the eject answer. Kind, mode and eject
// compare without regard to case; a kind other than "DVD" means data. The main program adds
// its own temp folder after them, so that what a killed writer stages there goes with the
// program's temp files; a line without it stages in the system's temporary folder.
enum class DiscWriterKind { None, Data, Dvd };
enum class DiscWriterMode { None, Image, Disc };
struct DiscWriterCommandLine {
    DiscWriterKind kind = DiscWriterKind::None;
    DiscWriterMode mode = DiscWriterMode::None;
    std::string sourceFolder;
    std::string volumeLabel;
    std::string imagePath; // mode Image only
    int32_t deviceIndex = 0; // mode Disc only: position among the listed writers, from 0
    std::string blockName;
    bool eject = false; // mode Disc only
    std::string tempFolder; // empty: the system's temporary folder
};

// A command line that could not be composed: the designed text has no way to carry the
// field, so the worker must not start. message names the field for the user.
struct CommandLineRefusal {
    std::string message;
};

// Composed text, or the refusal when a field holds '<' or '>' (or the executable path a
// double quote). executablePath is the worker's full path.
struct ComposedCommandLine {
    std::string text;
    std::optional<CommandLineRefusal> refusal;
    bool ok() const { return !refusal; }
};

ComposedCommandLine ComposeAuthoringCommandLine(const std::string& executablePath, const AuthoringCommandLine& orders);
std::optional<AuthoringCommandLine> ParseAuthoringCommandLine(std::string_view text);

ComposedCommandLine ComposeDiscWriterCommandLine(const std::string& executablePath,
                                                 const DiscWriterCommandLine& orders);
std::optional<DiscWriterCommandLine> ParseDiscWriterCommandLine(std::string_view text);

// QvFrameGrab: the quoted program folder (chapter mode), optionally followed by a blank
// and the quoted path of a background request (background mode).
struct FrameGrabCommandLine {
    std::string programFolder; // ends in '/'
    std::optional<std::string> requestPath; // background mode only
};
// Refused when a path holds a double quote, which would end its token early.
ComposedCommandLine ComposeFrameGrabCommandLine(const FrameGrabCommandLine& orders);
// The tokens of the worker's command line: each in double quotes (quotes removed) or
// running to the next blank.
std::vector<std::string> SplitCommandLineTokens(const std::string& text);
// One token, the program folder: chapter mode; two, the program folder and a background
// request: background mode. Nullopt for any other count: the worker then does nothing.
std::optional<FrameGrabCommandLine> ParseFrameGrabCommandLine(const std::string& text);
