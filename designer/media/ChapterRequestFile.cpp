/*
 * Writes a title's source and chapter ranges as an XML request and reads the source back from one.
 * Both functions rely on the source being the root's first child element.
 */
#include "designer/media/ChapterRequestFile.h"

#include "common/FrameGrabRequests.h"
#include "platform/XmlFile.h"

#include <tinyxml.h>

bool WriteChapterRequest(const std::string& path, const std::string& sourcePath,
                         const std::vector<ChapterRange>& chapters)
{
    TiXmlDocument document;
    TiXmlElement root(kChapterRequestRoot);
    TiXmlElement source(kChapterSourceElement);
    source.InsertEndChild(TiXmlText(sourcePath));
    // Must precede the chapter buttons, because ChapterRequestSource looks at the first child
    // only.
    root.InsertEndChild(source);
    for (const ChapterRange& chapter : chapters) {
        TiXmlElement button(kChapterButtonElement);
        button.SetAttribute(kChapterStartAttribute, chapter.start);
        button.SetAttribute(kChapterEndAttribute, chapter.end);
        root.InsertEndChild(button);
    }
    // The document takes a copy of root, so the chapters have to be in it by now.
    document.InsertEndChild(root);
    return SaveXmlFile(document, path);
}

std::optional<std::string> ChapterRequestSource(const std::string& path)
{
    TiXmlDocument document;
    if (!LoadXmlFile(path, document) || !document.RootElement())
        return std::nullopt;
    const TiXmlElement* source = document.RootElement()->FirstChildElement();
    // An element of another name in first place counts as no source, even if a source element
    // follows.
    if (!source || !HasName(*source, kChapterSourceElement))
        return std::nullopt;
    return ElementText(source);
}
