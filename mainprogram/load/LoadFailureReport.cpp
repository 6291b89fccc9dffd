/*
 * Builds the XML report that tells why files of a load got no row, and supplies the same reasons
 * as plain text for messages. Each failure takes one branch: a refusal is named with its reason
 * and left unread, while a failed probe has its file opened again for its media facts. The one
 * reader passed in serves the files in turn, opened and closed around each. The helpers hang their
 * elements on a tree that the returned document owns.
 */
#include "mainprogram/load/LoadFailureReport.h"

#include "mainprogram/load/CMediaInfoReader.h"
#include "platform/EightBitText.h"
#include "platform/WholeFile.h"
#include "platform/XmlFile.h"

#include <tinyxml.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace {

// Element in the report that says why a path was refused before any probing.
constexpr char kRefusedElement[] = "Refused";
// Element after a failed file's facts that gives the probe's reason.
constexpr char kReasonElement[] = "Reason";

// Each new node is linked into the tree at once; TinyXML's LinkEndChild takes ownership, so
// nothing here is deleted by hand.
void AppendValue(TiXmlElement& parent, const char* name, const std::string& value)
{
    auto* child = new TiXmlElement(name);
    child->LinkEndChild(new TiXmlText(value.c_str()));
    parent.LinkEndChild(child);
}

// Empty text, which the reader gives for a fact it does not have, counts as no streams. Text that
// does not start with a number also gives 0 through atoi, so the stream loops simply do not run.
int StreamCount(const std::string& text)
{
    return text.empty() ? 0 : std::atoi(text.c_str());
}

// Returns the FileInfo element, not GeneralInfo, so that callers can add stream, reason or refusal
// elements beside the general facts.
TiXmlElement* AppendGeneralInfo(TiXmlElement& root, const std::string& completeName)
{
    auto* fileInfo = new TiXmlElement("FileInfo");
    root.LinkEndChild(fileInfo);
    auto* general = new TiXmlElement("GeneralInfo");
    fileInfo->LinkEndChild(general);
    AppendValue(*general, "CompleteName", completeName);
    return fileInfo;
}

// The reader must already be open on this failure's file; opening and closing stay with the
// caller.
TiXmlElement* AppendFacts(TiXmlElement& root, const LoadFailure& failure, CMediaInfoReader& reader)
{
    TiXmlElement* fileInfo = AppendGeneralInfo(root, failure.sourcePath);
    // The lookup cannot give null, because AppendGeneralInfo has just linked this element.
    TiXmlElement& general = *fileInfo->FirstChildElement("GeneralInfo");
    AppendValue(general, "Format", reader.GetFormat());
    AppendValue(general, "FileSize", reader.GetFileSize());
    AppendValue(general, "Duration", reader.GetDuration());

    // Streams are numbered from 0, so a count text of "2" reads streams 0 and 1.
    const int videoCount = StreamCount(reader.GetVideoStreamCount());
    for (int k = 0; k < videoCount; ++k) {
        auto* video = new TiXmlElement("Video");
        fileInfo->LinkEndChild(video);
        AppendValue(*video, "Format", reader.GetVideoFormat(k));
        AppendValue(*video, "FormatVersion", reader.GetVideoFormatVersion(k));
        AppendValue(*video, "Width", reader.GetVideoWidth(k));
        AppendValue(*video, "Height", reader.GetVideoHeight(k));
        AppendValue(*video, "FrameRate", reader.GetVideoFrameRate(k));
        AppendValue(*video, "BitRate", reader.GetVideoBitRate(k));
        AppendValue(*video, "DisplayAspectRatio", reader.GetVideoDisplayAspectRatio(k));
        AppendValue(*video, "Standard", reader.GetVideoStandard(k));
    }
    const int audioCount = StreamCount(reader.GetAudioStreamCount());
    for (int k = 0; k < audioCount; ++k) {
        auto* audio = new TiXmlElement("Audio");
        fileInfo->LinkEndChild(audio);
        AppendValue(*audio, "Format", reader.GetAudioFormat(k));
        AppendValue(*audio, "FormatVersion", reader.GetAudioFormatVersion(k));
        AppendValue(*audio, "BitRate", reader.GetAudioBitRate(k));
        AppendValue(*audio, "Channels", reader.GetAudioChannels(k));
        AppendValue(*audio, "SamplingRate", reader.GetAudioSamplingRate(k));
    }
    return fileInfo;
}

// Uses the readable name, since a path refused for not being UTF-8 would put broken bytes into the
// XML. Nothing here touches the file itself.
void AppendRefusal(TiXmlElement& root, const LoadFailure& failure, const std::string& reason)
{
    TiXmlElement* fileInfo = AppendGeneralInfo(root, ReadableLoadFailureName(failure));
    AppendValue(*fileInfo, kRefusedElement, reason);
}

// A named pipe or a device is never read: the one would wait for a writer for ever, the
// other never end.
bool IsOtherThanRegularFile(const std::string& path)
{
    // The error-code overload does not throw. A path that cannot be looked up, such as a dangling
    // link, counts as not existing, so the answer is false and the reader gets to try it.
    std::error_code error;
    return std::filesystem::exists(path, error) && !IsExistingFile(path);
}

} // namespace

// The kinds with a fixed cause have a fixed sentence here; ProbeFailed falls to the default and
// passes on its own reason, which may be empty. The 99 in the ListFull text repeats kMaxSourceRows
// by hand, so the two must change together.
std::string LoadFailureReason(const LoadFailure& failure)
{
    switch (failure.kind) {
    case LoadFailureKind::PathTooLong:
        return "The path is longer than 259 characters and cannot be loaded.";
    case LoadFailureKind::TempFolderTooLong:
        return "The path of the temporary folder leaves no room for the thumbnail of this file; choose a "
               "temporary folder with a shorter path in the options.";
    case LoadFailureKind::ListFull:
        return "The source list holds 99 titles already; the file was not added.";
    case LoadFailureKind::PathNotUtf8:
        return "The path is not valid UTF-8 and cannot be loaded.";
    case LoadFailureKind::DiskSilent:
        return "The file was not read: the disk did not answer.";
    case LoadFailureKind::LoadLeft:
        return "The file was not read: the load was left before it was.";
    default:
        return failure.reason;
    }
}

// Whatever bytes the path holds, the result is UTF-8, because toStdString encodes the decoded text
// that way.
std::string ReadableLoadFailureName(const LoadFailure& failure)
{
    return DecodeEightBitText(QByteArray::fromStdString(failure.sourcePath)).toStdString();
}

TiXmlDocument LoadFailureReportDocument(const std::vector<LoadFailure>& failures, CMediaInfoReader& reader)
{
    TiXmlDocument document;
    auto* root = new TiXmlElement("AllFileInfo");
    document.LinkEndChild(root);
    for (const LoadFailure& failure : failures) {
        // The order of the branches matters: refusals and files that are not regular must be
        // sorted out before Open, which reads the file. A failed probe whose file does not open
        // and that has no reason adds no element.
        if (failure.kind != LoadFailureKind::ProbeFailed) {
            AppendRefusal(*root, failure, LoadFailureReason(failure));
        } else if (IsOtherThanRegularFile(failure.sourcePath)) {
            AppendRefusal(*root, failure, "This is not a regular file (a named pipe or a device) and was not read.");
        } else if (reader.Open(failure.sourcePath)) {
            // The facts are fetched from the open file, so Close may only follow once they are all
            // in the tree.
            TiXmlElement* fileInfo = AppendFacts(*root, failure, reader);
            reader.Close();
            if (!failure.reason.empty())
                AppendValue(*fileInfo, kReasonElement, failure.reason);
        } else if (!failure.reason.empty()) {
            // A file the reader cannot open either (a dangling link, a name too long) is
            // named with the reason alone.
            AppendValue(*AppendGeneralInfo(*root, failure.sourcePath), kReasonElement, failure.reason);
        }
    }
    return document;
}

bool WriteLoadFailureReport(const std::string& programFolder, const std::vector<LoadFailure>& failures,
                            CMediaInfoReader& reader)
{
    // The report name is appended as it stands, so programFolder has to bring its own trailing
    // '/'.
    return SaveXmlFile(LoadFailureReportDocument(failures, reader), programFolder + kLoadFailureReportName);
}
