/*
 * Turns a worker's orders into one line of text and, on the worker's side, back into a struct.
 * Composing and parsing are tied together by field order alone: the bracketed lines carry no
 * names, so a field moved in one function must move in its partner too. The bracketed and quoted
 * forms have no escape, so a composer refuses a value holding a delimiter of its form, and the
 * caller must look at the refusal before using the text. Parsers answer a line they cannot use
 * with nullopt, except the transcoder's, which gives 0, and the page renderer's, which takes any
 * text.
 */
#include "common/WorkerCommandLines.h"

#include "common/EncodingRecord.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <vector>

namespace {

constexpr std::string_view kNtsc = "ntsc";
constexpr std::string_view kPal = "pal";
constexpr std::string_view kKindData = "data";
constexpr std::string_view kKindDvd = "DVD";
constexpr std::string_view kModeImage = "iso";
constexpr std::string_view kModeDisc = "disc";
constexpr std::string_view kYes = "yes";
constexpr std::string_view kNo = "no";
constexpr char kProbeProgramName[] = "QvProbe";

// A decimal int32 made of digits only.
std::optional<int32_t> ParseDecimal(std::string_view text)
{
    if (text.empty())
        return std::nullopt;
    int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // std::from_chars takes a leading minus and stops quietly at the first foreign character, so
    // both are checked here: "12a" stops at the 'a' and is refused, and so is "-5".
    if (error != std::errc() || end != text.data() + text.size() || text.front() == '-')
        return std::nullopt;
    return value;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // std::tolower is undefined for negative values other than EOF, and a char above
               // 0x7F may be negative, hence the casts.
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// The signed decimal number at the start of the text, 0 when there is none; a number
// beyond int32 reads as -1, which no writer list holds.
int32_t LeadingDecimal(std::string_view text)
{
    const bool negative = !text.empty() && text.front() == '-';
    if (!text.empty() && (text.front() == '-' || text.front() == '+'))
        text.remove_prefix(1);
    int64_t value = 0;
    for (std::size_t i = 0; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // Leaving here keeps the 64-bit sum from overflowing on a long run of digits. The bound is
        // one past INT32_MAX so that "-2147483648" still gets through; the same digits without the
        // minus are caught by the range check below.
        if (value > int64_t{INT32_MAX} + 1)
            return -1;
    }
    value = negative ? -value : value;
    return value < INT32_MIN || value > INT32_MAX ? -1 : static_cast<int32_t>(value);
}

bool HoldsAngleBracket(std::string_view field)
{
    return field.find_first_of("<>") != std::string_view::npos;
}

std::string Quoted(std::string_view text)
{
    std::string quoted = "\"";
    quoted += text;
    quoted += '"';
    return quoted;
}

// The quoted executable path and one blank, as the shell passes them.
std::optional<std::string> ShellPrefix(const std::string& executablePath)
{
    // SkipShellPrefix takes the second quote as the end of the path, so a quote inside the path
    // would make it cut too early.
    if (executablePath.find('"') != std::string::npos)
        return std::nullopt;
    return Quoted(executablePath) + " ";
}

std::string_view SkipShellPrefix(std::string_view text)
{
    if (text.empty() || text.front() != '"')
        return text;
    // A text without an opening quote is passed on whole, so a line without the path parses as
    // well. An opening quote that is never closed leaves nothing, and the parsers then fail for
    // want of fields.
    const std::size_t closing = text.find('"', 1);
    if (closing == std::string_view::npos)
        return {};
    text.remove_prefix(closing + 1);
    if (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    return text;
}

// The texts between '<' and the next '>', in order.
std::vector<std::string> BracketFields(std::string_view text)
{
    std::vector<std::string> fields;
    for (;;) {
        // Text outside the brackets is skipped and an unclosed '<' ends the list. An empty pair
        // still yields an empty field, so the later ones keep their positions: "<a><><b>" gives
        // "a", "" and "b".
        const std::size_t open = text.find('<');
        if (open == std::string_view::npos)
            break;
        const std::size_t close = text.find('>', open + 1);
        if (close == std::string_view::npos)
            break;
        fields.emplace_back(text.substr(open + 1, close - open - 1));
        text.remove_prefix(close + 1);
    }
    return fields;
}

void AppendField(std::string& text, std::string_view field)
{
    text += '<';
    text += field;
    text += '>';
}

ComposedCommandLine Refused(std::string message)
{
    // A refusal travels with an empty text, so no half-composed line is ever handed out.
    return {{}, CommandLineRefusal{std::move(message)}};
}

ComposedCommandLine RefusedField(std::string_view what, std::string_view value)
{
    std::string message = "The ";
    message += what;
    message += " \"";
    message += value;
    message += "\" contains '<' or '>', which the DVD tools cannot take. Choose a name without them.";
    return Refused(std::move(message));
}

ComposedCommandLine RefusedExecutable(const std::string& executablePath)
{
    return Refused("The program folder \"" + executablePath
                   + "\" contains a double quote, from which no worker can be started.");
}

} // namespace

std::string ComposeTranscoderCommandLine(int32_t titleId)
{
    return std::to_string(titleId);
}

int32_t ParseTranscoderCommandLine(std::string_view text)
{
    // Only the leading digits are passed on: "12 x" gives 12. With "-5" or an empty text there are
    // no digits, ParseDecimal refuses the empty piece and the result is 0.
    std::size_t digits = 0;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9')
        ++digits;
    return ParseDecimal(text.substr(0, digits)).value_or(0);
}

std::string ComposeProbeCommandLine(const ProbeCommandLine& orders)
{
    // Count 4 and index 2 pack into 4 * 65536 + 2, so the line starts with "262146:". The index
    // must fit the low 16 bits, or it would change the count.
    return std::to_string((orders.workerCount << 16) | orders.workerIndex) + ":" + orders.thumbnailFolder;
}

std::optional<ProbeCommandLine> ParseProbeCommandLine(const std::string& text, const std::string& programFolder)
{
    std::string_view line = text;
    const std::string ownPath = "\"" + programFolder + kProbeProgramName + "\" ";
    if (line.starts_with(ownPath))
        line.remove_prefix(ownPath.size());

    // The first colon ends the number; later ones belong to the folder.
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos || colon == 0)
        return std::nullopt;
    std::int32_t number = 0;
    const auto [end, error] = std::from_chars(line.data(), line.data() + colon, number);
    // The number must fill the whole stretch before the colon, so "12x:" is refused. A negative
    // one is refused before it is split into count and index.
    if (error != std::errc() || end != line.data() + colon || number < 0)
        return std::nullopt;

    ProbeCommandLine commandLine;
    // The reverse of the packing: 262146 >> 16 is 4 and 262146 & 0xFFFF is 2.
    commandLine.workerCount = number >> 16;
    commandLine.workerIndex = number & 0xFFFF;
    commandLine.thumbnailFolder = std::string(line.substr(colon + 1));
    // A count of 0 would never step past its first record.
    if (commandLine.workerCount < 1 || commandLine.thumbnailFolder.empty())
        return std::nullopt;
    // Later code may append a file name directly, so the slash is added when the line came without
    // it.
    if (!commandLine.thumbnailFolder.ends_with('/'))
        commandLine.thumbnailFolder += '/';
    return commandLine;
}

std::string ComposePageRenderCommandLine(std::string_view blockName)
{
    return std::string(blockName);
}

std::string ParsePageRenderCommandLine(std::string_view text)
{
    return std::string(text);
}

std::string AuthoringStandard(int32_t tvSystem)
{
    return std::string(tvSystem == TvSystem::Ntsc ? kNtsc : kPal);
}

ComposedCommandLine ComposeAuthoringCommandLine(const std::string& executablePath, const AuthoringCommandLine& orders)
{
    const std::optional<std::string> prefix = ShellPrefix(executablePath);
    if (!prefix)
        return RefusedExecutable(executablePath);
    // The order of this table is the order on the line, which ParseAuthoringCommandLine reads back
    // by position. The names serve only the refusal message.
    const std::pair<std::string_view, const std::string&> fields[] = {
        {"menu project path", orders.menuProjectPath},
        {"job file path", orders.jobFilePath},
        {"block name", orders.blockName},
        {"output folder", orders.outputFolder},
        {"TV standard", orders.standard},
    };
    std::string text = *prefix;
    for (const auto& [what, value] : fields) {
        if (HoldsAngleBracket(value))
            return RefusedField(what, value);
        AppendField(text, value);
    }
    return {text, std::nullopt};
}

std::optional<AuthoringCommandLine> ParseAuthoringCommandLine(std::string_view text)
{
    const std::vector<std::string> fields = BracketFields(SkipShellPrefix(text));
    // Fields after the fifth are ignored.
    if (fields.size() < 5)
        return std::nullopt;
    return AuthoringCommandLine{fields[0], fields[1], fields[2], fields[3], fields[4]};
}

ComposedCommandLine ComposeDiscWriterCommandLine(const std::string& executablePath, const DiscWriterCommandLine& orders)
{
    const std::optional<std::string> prefix = ShellPrefix(executablePath);
    if (!prefix)
        return RefusedExecutable(executablePath);
    if (orders.kind == DiscWriterKind::None || orders.mode == DiscWriterMode::None)
        return Refused("The disc writer was given no kind or mode of work.");
    const bool image = orders.mode == DiscWriterMode::Image;
    // An image needs no writer, so the writer number is checked for a disc only.
    if (!image && orders.deviceIndex < 0)
        return Refused("No disc writer is chosen.");
    // All texts are checked before any is appended. The image path is checked only when it is
    // sent, since a stale one must not stop a disc job; the writer number consists of digits and
    // needs no check.
    std::vector<std::pair<std::string_view, const std::string*>> texts = {
        {"source folder", &orders.sourceFolder},
        {"volume label", &orders.volumeLabel},
        {"block name", &orders.blockName},
    };
    if (image)
        texts.emplace_back("image file path", &orders.imagePath);
    texts.emplace_back("temp folder", &orders.tempFolder);
    for (const auto& [what, value] : texts) {
        if (HoldsAngleBracket(*value))
            return RefusedField(what, *value);
    }

    std::string text = *prefix;
    AppendField(text, orders.kind == DiscWriterKind::Dvd ? kKindDvd : kKindData);
    AppendField(text, image ? kModeImage : kModeDisc);
    AppendField(text, orders.sourceFolder);
    AppendField(text, orders.volumeLabel);
    // The fifth field changes its meaning with the mode, but the block name after it is the sixth
    // in both.
    AppendField(text, image ? orders.imagePath : std::to_string(orders.deviceIndex));
    AppendField(text, orders.blockName);
    if (!image)
        AppendField(text, orders.eject ? kYes : kNo);
    // With the temp folder an image line has seven fields and a disc line eight; without it they
    // have six and seven.
    if (!orders.tempFolder.empty())
        AppendField(text, orders.tempFolder);
    return {text, std::nullopt};
}

std::optional<DiscWriterCommandLine> ParseDiscWriterCommandLine(std::string_view text)
{
    // Every order the worker can report on in its block is taken: an unknown mode or a
    // writer number outside the list fails there. Only missing fields end it at once.
    const std::vector<std::string> fields = BracketFields(SkipShellPrefix(text));
    // Six fields reach up to the block name, which both modes need.
    if (fields.size() < 6)
        return std::nullopt;

    DiscWriterCommandLine orders;
    orders.kind = EqualsIgnoringCase(fields[0], kKindDvd) ? DiscWriterKind::Dvd : DiscWriterKind::Data;
    if (EqualsIgnoringCase(fields[1], kModeImage))
        orders.mode = DiscWriterMode::Image;
    else if (EqualsIgnoringCase(fields[1], kModeDisc))
        orders.mode = DiscWriterMode::Disc;
    orders.sourceFolder = fields[2];
    orders.volumeLabel = fields[3];

    // The block name keeps its place whatever the mode: a line with an unknown mode has
    // its fifth field too, and the worker must find its block to fail there.
    if (orders.mode == DiscWriterMode::Image)
        orders.imagePath = fields[4];
    else if (orders.mode == DiscWriterMode::Disc)
        orders.deviceIndex = LeadingDecimal(fields[4]);
    orders.blockName = fields[5];
    // The index of the first field after the block name. For an image that is the temp folder; for
    // a disc it is the eject answer, and the temp folder moves to index 7.
    std::size_t next = 6;
    if (orders.mode == DiscWriterMode::Disc) {
        if (fields.size() < 7)
            return std::nullopt;
        orders.eject = EqualsIgnoringCase(fields[next++], kYes);
    }
    // With an unknown mode it cannot be told whether the seventh field is an eject answer or a
    // folder, so it stays unread.
    if (orders.mode != DiscWriterMode::None && fields.size() > next)
        orders.tempFolder = fields[next];
    return orders;
}

ComposedCommandLine ComposeFrameGrabCommandLine(const FrameGrabCommandLine& orders)
{
    // A missing request path becomes a null pointer, which the loop skips; the line then has one
    // token, and that count is what tells the parser the mode.
    const std::pair<std::string_view, const std::string*> paths[] = {
        {"program folder", &orders.programFolder},
        {"request file", orders.requestPath ? &*orders.requestPath : nullptr},
    };
    std::string text;
    for (const auto& [what, path] : paths) {
        if (!path)
            continue;
        if (path->find('"') != std::string::npos)
            return Refused("The " + std::string(what) + " \"" + *path
                           + "\" contains a double quote, which cannot be passed to the worker.");
        if (!text.empty())
            text += ' ';
        text += Quoted(*path);
    }
    return {text, std::nullopt};
}

std::vector<std::string> SplitCommandLineTokens(const std::string& text)
{
    std::vector<std::string> tokens;
    std::size_t position = 0;
    while (position < text.size()) {
        if (text[position] == ' ') {
            ++position;
            continue;
        }
        // A quoted token may hold blanks: "/a b/" in quotes is one token, without quotes it is
        // two. A missing closing quote lets the token run to the end of the text, and an empty
        // pair of quotes gives an empty token.
        const bool quoted = text[position] == '"';
        const std::size_t start = quoted ? position + 1 : position;
        std::size_t end = text.find(quoted ? '"' : ' ', start);
        if (end == std::string::npos)
            end = text.size();
        tokens.push_back(text.substr(start, end - start));
        // Steps over the closing quote; an unquoted token ends on its blank, which the next round
        // skips.
        position = quoted ? end + 1 : end;
    }
    return tokens;
}

std::optional<FrameGrabCommandLine> ParseFrameGrabCommandLine(const std::string& text)
{
    const std::vector<std::string> tokens = SplitCommandLineTokens(text);
    if (tokens.empty() || tokens.size() > 2)
        return std::nullopt;
    FrameGrabCommandLine orders;
    orders.programFolder = tokens[0];
    if (!orders.programFolder.ends_with('/'))
        orders.programFolder += '/';
    if (tokens.size() == 2)
        orders.requestPath = tokens[1];
    return orders;
}
