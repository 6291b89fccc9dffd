/*
 * Builds the job XML in memory from the source list and saves it as the last step, so a write that
 * is stopped or cannot reserve a name leaves the old file alone. For a run, each row is first
 * judged for use without conversion, then gets an output path by target, has that path reserved if
 * asked, and only then becomes a title element. The still-image job goes a shorter way, with the
 * row's own output path, no reservation and no conversion flag. Callers check the media record
 * first, because AppendTitle and RunOutputPath read it unguarded.
 */
#include "mainprogram/titles/TitleJobFile.h"

#include "common/EncodingRecord.h"
#include "common/JobFileNames.h"
#include "common/LogFontAttributes.h"
#include "mainprogram/run/RunOutputFiles.h"
#include "mainprogram/target/OutputMode.h"
#include "mainprogram/titles/SourceItem.h"
#include "platform/DiskFull.h"
#include "platform/WideText.h"
#include "platform/XmlFile.h"

#include <tinyxml.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

namespace X = JobFileXml;

constexpr char kAviTempFolder[] = "QvXVIDTemp/";

std::string RecordText(const char16_t (&field)[kMediaPathUnits])
{
    return Utf8FromWide(ReadWideField(field));
}

// An empty folder stays empty: a lone '/' would turn a relative file name into one at the root.
std::string WithSeparator(const std::string& folder)
{
    return folder.empty() || folder.back() == '/' ? folder : folder + '/';
}

// Pads to at least two digits and cuts nothing: 7 gives "07", 123 gives "123".
std::string TwoDigits(int32_t number)
{
    char text[16];
    std::snprintf(text, sizeof text, "%02d", number);
    return text;
}

// outputPath ends in ".mpg"; the AVI targets make ".avi" files of the same name.
std::string AviOutputPath(const std::string& outputPath)
{
    // Without this the subtraction below would wrap around for a text shorter than the four
    // characters of ".mpg".
    if (outputPath.size() < 4)
        return outputPath + ".avi";
    return outputPath.substr(0, outputPath.size() - 4) + ".avi";
}

std::string AviWorkFolderPath(const std::string& outputPath)
{
    std::string path = AviOutputPath(outputPath);
    // Puts the work folder just before the file name: "/tmp/12.mpg" becomes
    // "/tmp/QvXVIDTemp/12.avi". Without a '/', rfind gives npos, npos + 1 is 0, and the folder
    // goes to the front.
    path.insert(path.rfind('/') + 1, kAviTempFolder);
    return path;
}

bool IsStillImageTitle(const SourceItem& item)
{
    return item.media && item.media->isStillImage != 0;
}

// Passes the number as text, since TinyXML's integer overload takes an int and the callers also
// have unsigned 32-bit colours and 64-bit values.
void SetNumber(TiXmlElement& element, const char* name, long long value)
{
    element.SetAttribute(name, std::to_string(value).c_str());
}

void AppendText(TiXmlElement& parent, const char* name, const std::string& text)
{
    // LinkEndChild hands the node to its parent, which deletes it, so nothing here is freed by
    // hand.
    auto* child = new TiXmlElement(name);
    child->LinkEndChild(new TiXmlText(text.c_str()));
    parent.LinkEndChild(child);
}

TiXmlElement* AppendTitle(TiXmlElement& root, const SourceItem& item)
{
    const MediaRecord& media = *item.media;
    auto* title = new TiXmlElement(X::Title);
    // Linked before it is filled, so the document owns the element from here on and the returned
    // pointer is only borrowed.
    root.LinkEndChild(title);
    SetNumber(*title, X::Id, item.titleId.value());
    SetNumber(*title, X::StillImage, media.isStillImage);
    SetNumber(*title, X::StartTime, media.startSeconds);
    SetNumber(*title, X::EndTime, media.endSeconds);
    SetNumber(*title, X::SupportSeekingTime, media.supportSeeking);
    SetNumber(*title, X::SupportSetEndTime, media.supportSetEndTime);
    return title;
}

void AppendStillImages(TiXmlElement& title, const SourceItem& item)
{
    SetNumber(title, X::Duration, item.stillDurationSeconds);
    for (const StillImagePair& image : item.images) {
        auto* element = new TiXmlElement(X::Image);
        AppendText(*element, X::ImageThumbnail, image.thumbnailPath);
        AppendText(*element, X::ImageSource, image.sourcePath);
        title.LinkEndChild(element);
    }
    // A title without music gets no music element at all, which is different from an element with
    // empty text.
    if (item.musicPath)
        AppendText(title, X::Music, *item.musicPath);
}

void AppendSubtitle(TiXmlElement& title, const SourceItem& item)
{
    auto* subtitle = new TiXmlElement(X::Subtitle);
    title.LinkEndChild(subtitle);
    SetNumber(*subtitle, X::BoldFont, item.bBoldFont);
    SetNumber(*subtitle, X::ViewBackground, item.bViewBK);
    SetNumber(*subtitle, X::FontColor, item.clrFont);
    SetNumber(*subtitle, X::FontBackgroundColor, item.clrFontBK);
    SetNumber(*subtitle, X::FontSize, item.lFontSize);
    SetNumber(*subtitle, X::SourceHeight, item.lSourceHeight);
    SetNumber(*subtitle, X::SourceWidth, item.lSourceWidth);
    const LogFont& font = item.subtitleFont;
    for (const LogFontAttribute& attribute : kLogFontAttributes)
        SetNumber(*subtitle, attribute.name, attribute.valueIn(font));
    AppendText(*subtitle, X::FontName, Utf8FromWide(ReadWideField(font.lfFaceName)));
    AppendText(*subtitle, X::SrtFileName, item.srtFileName);
}

// The file the conversion of a title produces, by target.
std::string RunOutputPath(const TitleJobFileRequest& request, const SourceItem& item, bool asItIs,
                          JobFileResult& result)
{
    const MediaRecord& media = *item.media;
    switch (request.videoType) {
    case VideoType::DvdVideo:
        // A title used as it is points at its source; any other DVD title is converted into its
        // own temp file.
        return asItIs ? RecordText(media.sourcePath) : item.outputPath;
    case VideoType::XvidAvi:
    case VideoType::DivxAvi:
        // When the files are not meant for a folder, the AVI goes to the work folder beside the
        // temp output.
        if (request.outputMode != OutputToFolder)
            return AviWorkFolderPath(item.outputPath);
        // The title still gets a usable path next to its temp output, and the flag lets the caller
        // report the missing folder.
        if (request.targetFolder.empty()) {
            result.targetFolderMissing = true;
            return AviOutputPath(item.outputPath);
        }
        return WithSeparator(request.targetFolder) + item.titleId.text() + ".avi";
    case VideoType::Mpeg1File:
    case VideoType::VcdFile:
    case VideoType::Mpeg2File:
    case VideoType::SvcdFile: {
        // The name comes from the record and the title number: file name "trip" and number 2 give
        // "trip02.mpg". A still-image title has the time stamp and "image" in between, so writes
        // with different stamps give different names.
        std::string path = WithSeparator(request.targetFolder) + RecordText(media.fileName);
        if (IsStillImageTitle(item))
            path += request.timeStamp + "image";
        return path + TwoDigits(media.titleNumber) + ".mpg";
    }
    default:
        return item.outputPath;
    }
}

JobFileResult Save(const TiXmlDocument& document, const std::string& programFolder, JobFileResult result)
{
    const std::string path = programFolder + kJobFileName;
    if (SaveXmlFile(document, path)) {
        result.outcome = JobFileOutcome::Written;
    } else {
        // Read at once, because the string and path work below may change errno.
        const int error = errno;
        result.outcome = JobFileOutcome::WriteFailed;
        result.errorText = "Cannot write the job file " + path + ": "
            + JudgeWriteFailureAt(error, fs::path(path).parent_path().string()).reason() + ".";
    }
    return result;
}

void AppendStillImageTitle(TiXmlElement& root, const SourceItem& item)
{
    TiXmlElement* title = AppendTitle(root, item);
    AppendText(*title, X::Output, item.outputPath);
    AppendStillImages(*title, item);
}

} // namespace

// A DVD-ready source goes onto the disc as it is only when nothing of it changes: cut or
// given subtitles it is converted like any other title, into a file of its own, since a
// conversion replaces its output when complete.
bool GoesOntoTheDiscAsItIs(const SourceItem& item, const std::function<bool(const std::string&)>& isDvdReadySource)
{
    const MediaRecord& media = *item.media;
    // Without a probe function no source counts as DVD-ready, so every title is converted.
    const bool dvdReady = isDvdReadySource && isDvdReadySource(RecordText(media.sourcePath));
    // A title of 60 seconds is uncut only with start 0 and end 60 or more; a start of 1 or an end
    // of 59 makes it a cut one.
    const bool cut = media.startSeconds > 0 || media.endSeconds < media.durationSeconds;
    return dvdReady && !cut && !item.subtitleOn;
}

JobFileResult WriteTitleJobFile(const TitleJobFileRequest& request)
{
    JobFileResult result;
    if (request.rows.empty())
        return result;

    TiXmlDocument document;
    auto* root = new TiXmlElement(X::Root);
    document.LinkEndChild(root);
    for (const SourceItem* item : request.rows) {
        // Rows without video are left out of the job but do not stop it; if all are left out, a
        // document with a bare root is still saved.
        if (!item->isTitleRow || !item->media || !item->media->hasVideo)
            continue;
        if (request.stop.stop_requested())
            return JobFileResult{};
        const MediaRecord& media = *item->media;
        const bool asItIs = GoesOntoTheDiscAsItIs(*item, request.isDvdReadySource);
        std::string output = RunOutputPath(request, *item, asItIs, result);
        // A title used as it is needs no new file, and a reserved name would replace the path of
        // the source it points at.
        if (request.outputFiles && !asItIs) {
            const std::optional<std::string> reserved = request.outputFiles->reserve(output);
            if (!reserved) {
                // Returning here skips Save, so no job with only some of its titles reaches the
                // disk. The message carries the wanted path and the reason.
                result.outcome = JobFileOutcome::WriteFailed;
                result.messageKey = "outputfilenotmade";
                result.messageArgs
                    = {output,
                       JudgeWriteFailureAt(request.outputFiles->reserveError(), fs::path(output).parent_path().string())
                           .reason()};
                return result;
            }
            // The reserved name may differ from the wanted one, so the job must carry this one.
            output = *reserved;
            if (request.reserved)
                request.reserved();
        }
        TiXmlElement* title = AppendTitle(*root, *item);
        SetNumber(*title, X::NeedToConvert, asItIs ? 0 : 1);
        AppendText(*title, X::Output, output);
        if (IsStillImageTitle(*item)) {
            AppendStillImages(*title, *item);
        } else {
            // The same attribute holds the seconds of the whole source here, but the still
            // duration in a still-image title.
            SetNumber(*title, X::Duration, media.durationSeconds);
            // Written only when the length in milliseconds is known to be above zero.
            if (media.durationMs > 0)
                SetNumber(*title, X::DurationMs, media.durationMs);
            AppendText(*title, X::Source, RecordText(media.sourcePath));
            if (item->subtitleOn)
                AppendSubtitle(*title, *item);
        }
    }
    return Save(document, request.programFolder, result);
}

// The rows must not be empty even when a single item is given, as the check on them comes first.
JobFileResult WriteStillImageJobFile(const TitleJobFileRequest& request, const SourceItem* item)
{
    JobFileResult result;
    if (request.rows.empty())
        return result;

    TiXmlDocument document;
    auto* root = new TiXmlElement(X::Root);
    document.LinkEndChild(root);
    if (item) {
        // Returns before Save with the outcome NotWritten, so asking for a video title does not
        // empty the existing job file.
        if (!item->isTitleRow || !IsStillImageTitle(*item))
            return result;
        AppendStillImageTitle(*root, *item);
    } else {
        for (const SourceItem* row : request.rows) {
            if (row->isTitleRow && row->media && row->media->hasVideo && IsStillImageTitle(*row))
                AppendStillImageTitle(*root, *row);
        }
    }
    return Save(document, request.programFolder, result);
}
