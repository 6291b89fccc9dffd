/*
 * Prepares what the canvas tests start from: a host folder on disk, page records filled directly,
 * and the request, encoding and language files that other code reads. The folder has to be
 * complete before a CanvasModel is built on it, because the model takes the size of its default
 * buttons from the stock pictures. Items added to a page go through no editing code, so they have
 * just the fields set here.
 */
#include "designer/canvas/tests/CanvasFixture.h"

#include "common/EncodingRecord.h"
#include "common/SettingsRecordFiles.h"
#include "designer/canvas/PageStructure.h"

#include "menuproject/MenuButton.h"
#include "menuproject/MenuPage.h"
#include "menuproject/MenuText.h"
#include "menuproject/menufile/MenuXmlValues.h"
#include "platform/XmlFile.h"
#include "tests/support/DvdEncodingRecord.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <filesystem>

CanvasHost::CanvasHost(std::optional<QSize> stockImageSize)
    : m_folderPath(m_folder.folder())
{
    // The button folders exist even when no stock picture is wanted, so a test can add its own.
    // Paths are joined without a separator, so the host folder's path must end in one.
    for (const char* kind : {"play", "intotitle", "previous", "next", "back"}) {
        const std::string folder = m_folderPath + "menu/image/buttons/" + kind + "/";
        std::filesystem::create_directories(folder);
        if (stockImageSize)
            WriteSolidImage(folder + "stock.png", *stockImageSize, QColor(40, 90, 200));
    }
}

// The host is declared before the model and its folder is thus ready when the model is built; the
// page is then added to that model.
TitlePageCanvasTest::TitlePageCanvasTest()
    : model(host.folder(), nullptr)
    , page(*AddTitlePage(model))
{
    model.setPageMode(kTitlePageKind);
}

// The data is PNG whatever the file's extension says. The path is returned even when writing
// failed, as the failure is already recorded by EXPECT.
std::string WriteSolidImage(const std::string& path, QSize size, QColor color)
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(color);
    const QString file = QString::fromStdString(path);
    EXPECT_TRUE(QDir().mkpath(QFileInfo(file).path()));
    EXPECT_TRUE(picture.save(file, "PNG")) << path;
    return path;
}

MenuButton& AddButton(MenuPage& page, std::int32_t ownerType, const PageRect& rect, std::int32_t titleId)
{
    auto button = std::make_unique<MenuButton>();
    // The index is taken before the button is appended, so the first one gets 0. The page owns the
    // button through a pointer, and the returned reference stays valid when more are added.
    button->index = PositionOf(page.buttons.size());
    button->ownertype = ownerType;
    button->ownerpage = &page;
    button->id = titleId;
    button->opacity = 1.0f;
    button->x = rect.left;
    button->y = rect.top;
    button->width = rect.width();
    button->height = rect.height();
    page.buttons.push_back(std::move(button));
    return *page.buttons.back();
}

MenuText& AddText(MenuPage& page, const PageRect& rect, const std::u16string& content)
{
    auto text = std::make_unique<MenuText>();
    // Same order as for buttons: position first, then append. Font and line height keep their
    // defaults.
    text->index = PositionOf(page.texts.size());
    text->ownerpage = &page;
    text->opacity = 1.0f;
    text->x = rect.left;
    text->y = rect.top;
    text->width = rect.width();
    text->height = rect.height();
    text->content = content;
    page.texts.push_back(std::move(text));
    return *page.texts.back();
}

void WriteChapterRequest(const std::string& path, int chapters, int lengthSeconds, bool thumbnails)
{
    std::string xml = "<chapter><source>/videos/title.mpg</source>";
    for (int chapter = 0; chapter < chapters; ++chapter) {
        // Chapters follow each other without a gap: with 10 seconds each, the first runs from 0 to
        // 10 and the second from 10 to 20.
        xml += "<button starttime=\"" + std::to_string(chapter * lengthSeconds) + "\" endtime=\""
            + std::to_string((chapter + 1) * lengthSeconds) + "\">";
        if (thumbnails)
            xml += "<bkimage>/thumbnails/chapter" + std::to_string(chapter) + ".jpg</bkimage>";
        xml += "</button>";
    }
    xml += "</chapter>";
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    WriteBytes(path, xml);
}

bool WriteMenuRenderRecord(const std::string& host, std::int32_t videoType)
{
    // Everything but the video type stays as in a valid DVD record, so a refusal can only come
    // from that type.
    EncodingRecord record = DvdEncodingRecord(TvSystem::Ntsc);
    record.videoType = videoType;
    return WriteEncodingBlock(EncodingRecordPath(host), record);
}

void EnableOnlyLanguage(const std::string& host, const char* language)
{
    const std::string path = host + "language/lg.xml";
    TiXmlDocument document;
    ASSERT_TRUE(LoadXmlFile(path, document));
    // Each child of the root is named after its language. A name that matches none leaves them all
    // disabled.
    for (TiXmlElement* element = document.RootElement()->FirstChildElement(); element;
         element = element->NextSiblingElement())
        element->SetAttribute("enable", std::string(element->Value()) == language ? 1 : 0);
    std::filesystem::remove(path);
    ASSERT_TRUE(SaveXmlFile(document, path));
}
