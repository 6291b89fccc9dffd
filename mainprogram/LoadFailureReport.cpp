/*
 * Writes an XML report with an entry for each file that was refused by its path or by a full list,
 * and for each other failed file that the media reader can still open. The entries hang under one
 * root, each a FileInfo element with a GeneralInfo child. Refused files get a reason in words; the
 * others get the facts the reader gives about the container and its video and audio streams. The
 * caller's reader is opened and closed once per probed file, so it must not be in use elsewhere
 * meanwhile.
 */
#include "mainprogram/LoadFailureReport.h"

#include "mainprogram/CMediaInfoReader.h"
#include "platform/EightBitText.h"
#include "platform/XmlFile.h"

#include <tinyxml.h>

#include <cstdlib>

namespace {

// Element in the report that says why a path was refused before any probing.
constexpr char kRefusedElement[] = "Refused";

void AppendValue(TiXmlElement& parent, const char* name, const std::string& value)
{
    // TinyXML's LinkEndChild takes ownership of the node, so nothing allocated here is deleted by
    // hand: the document frees the whole tree.
    auto* child = new TiXmlElement(name);
    child->LinkEndChild(new TiXmlText(value.c_str()));
    parent.LinkEndChild(child);
}

// Text that does not start with a number counts as 0 through atoi, and the stream loops then do
// not run.
int StreamCount(const std::string& text)
{
    return text.empty() ? 0 : std::atoi(text.c_str());
}

// A name that is not UTF-8 is shown as Windows-1252, the way the files of the system read.
std::string ReadableName(const std::string& path)
{
    return DecodeEightBitText(QByteArray::fromStdString(path)).toStdString();
}

// Returns the FileInfo element, not GeneralInfo, so that callers can add streams or a refusal
// beside the general part.
TiXmlElement* AppendGeneralInfo(TiXmlElement& root, const std::string& completeName)
{
    auto* fileInfo = new TiXmlElement("FileInfo");
    root.LinkEndChild(fileInfo);
    auto* general = new TiXmlElement("GeneralInfo");
    fileInfo->LinkEndChild(general);
    AppendValue(*general, "CompleteName", completeName);
    return fileInfo;
}

// The reader must already be open on the failure's file; the caller closes it.
void AppendFacts(TiXmlElement& root, const LoadFailure& failure, CMediaInfoReader& reader)
{
    TiXmlElement* fileInfo = AppendGeneralInfo(root, failure.sourcePath);
    // AppendGeneralInfo has just created this child, so the pointer cannot be null.
    TiXmlElement& general = *fileInfo->FirstChildElement("GeneralInfo");
    AppendValue(general, "Format", reader.GetFormat());
    AppendValue(general, "FileSize", reader.GetFileSize());
    AppendValue(general, "Duration", reader.GetDuration());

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
}

void AppendRefusal(TiXmlElement& root, const LoadFailure& failure)
{
    // The path may be one refused for not being UTF-8, so it is decoded before it goes into the
    // XML.
    TiXmlElement* fileInfo = AppendGeneralInfo(root, ReadableName(failure.sourcePath));
    // This first reason stands for PathNotUtf8; the two other kinds replace it.
    const char* reason = "The path is not valid UTF-8 and cannot be loaded.";
    if (failure.kind == LoadFailureKind::PathTooLong)
        reason = "The path is longer than 259 characters and cannot be loaded.";
    else if (failure.kind == LoadFailureKind::ListFull)
        reason = "The source list holds 99 titles already; the file was not added.";
    AppendValue(*fileInfo, kRefusedElement, reason);
}

} // namespace

bool WriteLoadFailureReport(const std::string& programFolder, const std::vector<LoadFailure>& failures,
                            CMediaInfoReader& reader)
{
    TiXmlDocument document;
    auto* root = new TiXmlElement("AllFileInfo");
    document.LinkEndChild(root);
    for (const LoadFailure& failure : failures) {
        // These three kinds are decided without looking into the file, so the reader is not opened
        // for them.
        if (failure.kind == LoadFailureKind::PathTooLong || failure.kind == LoadFailureKind::PathNotUtf8
            || failure.kind == LoadFailureKind::ListFull) {
            AppendRefusal(*root, failure);
        } else if (reader.Open(failure.sourcePath)) {
            // A file the reader cannot open gets no entry, so the report can hold fewer entries
            // than there are failures.
            AppendFacts(*root, failure, reader);
            reader.Close();
        }
    }
    return SaveXmlFile(document, programFolder + kLoadFailureReportName);
}
