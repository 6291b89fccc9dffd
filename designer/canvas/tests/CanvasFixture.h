#pragma once

#include "designer/canvas/CanvasModel.h"
#include "designer/canvas/PageRect.h"
#include "tests/support/TemporaryFolder.h"

#include <QColor>
#include <QSize>

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

struct ChapterPage;
struct MenuButton;
struct MenuPage;
struct MenuText;
struct TitlePage;

// A host folder of the designer for one test: its stock navigation button images, when
// asked for, are solid pictures of one size.
class CanvasHost {
public:
    explicit CanvasHost(std::optional<QSize> stockImageSize = QSize(100, 40));

    const std::string& folder() const { return m_folderPath; }
    std::string path(const std::string& relative) const { return m_folderPath + relative; }

private:
    TemporaryFolder m_folder;
    std::string m_folderPath;
};

// The start of most canvas tests: a model of its own host that shows one title page.
class TitlePageCanvasTest : public ::testing::Test {
protected:
    TitlePageCanvasTest();

    CanvasHost host;
    CanvasModel model;
    TitlePage& page;
};

// Writes the encoding record a menu render of the host reads: NTSC 720x480 with AC-3
// sound, as DVD-Video or, for the refusals, another target type; false when unwritten.
bool WriteMenuRenderRecord(const std::string& host, std::int32_t videoType);

// A picture of one colour, written as PNG; the path.
std::string WriteSolidImage(const std::string& path, QSize size, QColor color);

// Items put straight into page records, as the project reader leaves them.
MenuButton& AddButton(MenuPage& page, std::int32_t ownerType, const PageRect& rect, std::int32_t titleId = 0);
MenuText& AddText(MenuPage& page, const PageRect& rect, const std::u16string& content = u"text");

// A chapter request as QvFrameGrab leaves it: a source, then one button per chapter of
// lengthSeconds with its thumbnail (or none when thumbnails is false).
void WriteChapterRequest(const std::string& path, int chapters, int lengthSeconds = 10, bool thumbnails = true);

// The host's language file with only the named language enabled. A private program
// folder's files are links to the build's, so the file is replaced, never written through.
void EnableOnlyLanguage(const std::string& host, const char* language);
