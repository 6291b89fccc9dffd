// The title list's commands in the main window under the offscreen platform: trimming,
// removing and moving rows, and slideshow titles with a stand-in designer library.
#include "common/JobFileNames.h"
#include "common/SettingsRecordFiles.h"
#include "common/TitleJob.h"
#include "controls/CImagePreviewBox.h"
#include "controls/CMessageDlg.h"
#include "controls/CQvBitmapButton.h"
#include "controls/CRangeSlider.h"
#include "controls/CSkinComboBox.h"
#include "controls/CTimeLabel.h"
#include "controls/CTimeMaskEdit.h"
#include "controls/SkinGlobals.h"
#include "controls/UiFonts.h"
#include "controls/tests/MessageAnswerer.h"
#include "mainprogram/CMainDlg.h"
#include "mainprogram/MainWindowSkin.h"
#include "mainprogram/dialogs/TitleDialogChooser.h"
#include "mainprogram/list/CSourceListFrame.h"
#include "mainprogram/list/QvListRows.h"
#include "mainprogram/startup/CSplashDlg.h"
#include "mainprogram/startup/WorkFolders.h"
#include "mainprogram/titles/SourceItem.h"
#include "mainprogram/titles/TitleIdGenerator.h"
#include "mainprogram/titles/TitleJobFile.h"
#include "menuproject/MenuProjectUpkeep.h"
#include "menuproject/menufile/MenuFileNames.h"
#include "platform/WideText.h"
#include "platform/XmlFile.h"
#include "tests/support/FuseDisk.h"
#include "tests/support/HangLimit.h"
#include "tests/support/HeldCallWatch.h"
#include "tests/support/PrivateProgramFolder.h"
#include "tests/support/QtTestEnvironment.h"
#include "tests/support/SharedInputFolder.h"
#include "tests/support/TemporaryFolder.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTime>

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <filesystem>
#include <memory>

namespace fs = std::filesystem;

// Drives the real main window through button clicks, typed times and direct calls of its handlers,
// then checks the outcome in three places: the controls' shown values, the row's SourceItem and
// the XML and job files in the program folder. The fixture builds a window on private folders for
// each test; a test adds rows, selects one, acts and checks. Adding a row writes its item to the
// title list file as well as the list control, because the commands work on both. Dialogs are
// replaced by choosers with prepared answers, and message boxes are met by a MessageAnswerer that
// keeps their texts. Work done beside the window's thread is awaited with qWaitFor, which keeps
// the event loop running.
static ::testing::Environment* const qtEnvironment
    = ::testing::AddGlobalTestEnvironment(new QtTestEnvironment<QApplication>);

namespace {

// The stand-in designer in place of the program folder's, whose file is a link to the
// build's own library: the link goes, the build's library stays.
void PutFakeDesigner(const fs::path& programFolder)
{
    // The removal has to come first: copy_file without options throws when the destination exists.
    // Removing a symbolic link deletes only the link.
    fs::remove(programFolder / "QvPageDesigner.so");
    fs::copy_file(TestProgramFolder() + "QvFakeImageItemDesigner.so", programFolder / "QvPageDesigner.so");
}

// Looks through all descendants by object name and type together, so a control that has the right
// name but another class counts as missing too. The name is streamed into the failure, since the
// line number would point here and not at the caller.
template <typename Control = QWidget> Control* Find(QWidget& window, const char* name)
{
    Control* control = window.findChild<Control*>(QString::fromLatin1(name));
    EXPECT_NE(control, nullptr) << name;
    return control;
}

// A 60 s picture, small and sparse, and a thumbnail.
fs::path TrimInputs()
{
    // Both ffmpeg calls start from this generated source: 60 s at 2 frames a second, so 120 frames
    // of 160x120.
    const std::vector<std::string> picture
        = {"-v", "error", "-f", "lavfi", "-i", "testsrc2=size=160x120:rate=2:duration=60"};
    std::vector<std::string> clip = picture;
    clip.insert(clip.end(), {"-c:v", "mpeg4", "-q:v", "8", "clip60.avi"});
    std::vector<std::string> thumbnail = picture;
    // Stops after one frame, which makes the output a single picture instead of a clip. The name
    // matters: addVideo expects thumb.jpg beside the clip.
    thumbnail.insert(thumbnail.end(), {"-frames:v", "1", "thumb.jpg"});
    return SharedInputFolder({ToolStep{"/usr/bin/ffmpeg", clip}, ToolStep{"/usr/bin/ffmpeg", thumbnail}});
}

// Answers the file dialog with the prepared files and records each filter it was asked with, so
// the length of filters also tells how often a dialog was requested. Empty files stand for a
// cancelled dialog; the font and colour dialogs are answered as cancelled.
struct ScriptedChooser : TitleDialogChooser {
    QStringList chooseOpenFiles(QWidget*, const std::string& filter, bool) override
    {
        filters.push_back(filter);
        return files;
    }
    std::optional<QFont> chooseFont(QWidget*, const QFont&) override { return std::nullopt; }
    std::optional<QColor> chooseColor(QWidget*, const QColor&) override { return std::nullopt; }

    QStringList files;
    std::vector<std::string> filters;
};

// Answers the folder question with the prepared path and the image file question as cancelled.
struct ChosenFolder : TargetPathChooser {
    std::optional<std::string> chooseFolder() override { return folder; }
    std::optional<std::string> chooseImageFile() override { return std::nullopt; }
    std::string folder;
};

// Reads the title list from disk each time, so it shows what was saved and not what the window
// holds in memory. Returns the item with this id as printed XML, or an empty string when the file
// cannot be loaded, has no root element or holds no such item. Tests that expect an empty string
// therefore pair it with a check that other items are still there, or with the list's own state.
std::string ItemXml(const std::string& programFolder, std::int32_t titleId)
{
    TiXmlDocument document;
    if (!LoadXmlFile(TitleListPath(programFolder), document) || !document.RootElement())
        return {};
    for (const TiXmlElement* item = document.RootElement()->FirstChildElement(); item;
         item = item->NextSiblingElement()) {
        int id = 0;
        // An item whose id is absent or not a number fails the query and is skipped; id stays 0
        // for it.
        if (item->QueryIntAttribute("id", &id) == TIXML_SUCCESS && id == titleId) {
            // The printer indents by four spaces and ends lines with a newline; the expected texts
            // that span several elements rely on that layout.
            TiXmlPrinter printer;
            item->Accept(&printer);
            return printer.CStr();
        }
    }
    return {};
}

// Gives each test a window with its own program folder and temp folder. The helpers below add rows
// the way a load does and reach the controls by object name, so renaming a control in the window
// breaks the lookups here.
class TitleListWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The program folder is a global, so it must point to this test's folder before the skin
        // and the windows are set up.
        g_programFolder = m_folder.folder();
        FreeUiFonts();
        OptionsRecord record;
        ReadOptionsBlock(record, m_folder.folder());
        // Replaces the temp folder read from the options before the window gets the record, so the
        // window's temp files land in a folder that goes with the test.
        WriteWideField(record.generalOptions.tempFolder, WideFromUtf8(m_temp.folder()));
        UseDefaultSkinWhenNone(record.skinSettings, m_folder.folder());
        // The skin globals are set before the splash and the main window are constructed.
        SetSkinGlobals(record.skinSettings);
        m_splash = std::make_unique<CSplashDlg>(m_folder.folder());
        m_window = std::make_unique<CMainDlg>(m_splash.get(), record, m_encoding, std::vector<std::string>{});
        WorkFolderFailure failure;
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs on a
        // half-built window; TearDown still runs.
        ASSERT_TRUE(m_window->OnInitDialog(failure)) << failure.folder << ": " << failure.reason;
        m_window->setTitleDialogChooser(&m_chooser);
        m_window->show();
        // Waits until the window is really shown, because the tests send it mouse events and grab
        // its picture.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
        // Borrowed from the window, which owns the control; the pointer is dead once TearDown has
        // reset m_window.
        m_list = Find<CSourceListFrame>(*m_window, "m_pListSource");
    }

    void TearDown() override
    {
        // The window goes here and not with the members: m_chooser is declared after m_window and
        // would be destroyed before it, while the window still has its address.
        m_window.reset();
        FreeUiFonts();
    }

    // A row as a load makes it, with its item in the title list.
    SourceItem& addRow(std::unique_ptr<SourceItem> title)
    {
        // The file is loaded, extended and saved for each row, so rows added earlier keep their
        // items. The id and the media are read from the title before it is moved into the list.
        TiXmlDocument titleList;
        LoadXmlFile(TitleListPath(m_folder.folder()), titleList);
        AddTitleToMenuProject(titleList, title->titleId.value(), *title->media);
        EXPECT_TRUE(SaveXmlFile(titleList, TitleListPath(m_folder.folder())));
        // Taken before the move. The list takes over the pointer and not a copy, so the reference
        // stays good until the row is removed; after that it must not be used.
        SourceItem& row = *title;
        m_list->AddItem(std::move(title));
        m_list->show();
        return row;
    }

    // Makes a seekable title without probing the file: the caller states the length, which must
    // match the real clip wherever a test plays or seeks it. The range starts out as the whole
    // title, from 0 to seconds.
    SourceItem& addVideo(const fs::path& source, std::int32_t seconds)
    {
        auto media = std::make_unique<MediaRecord>();
        media->hasVideo = 1;
        media->width = 160;
        media->height = 120;
        media->durationSeconds = seconds;
        media->endSeconds = seconds;
        media->supportSeeking = 1;
        WriteWideField(media->sourcePath, WideFromUtf8(source.string()));
        WriteWideField(media->fileName, WideFromUtf8(source.filename().string()));
        WriteWideField(media->thumbnailPath, WideFromUtf8((source.parent_path() / "thumb.jpg").string()));
        return addRow(SourceItem::MakeVideo(std::move(media), m_ids.Acquire(), m_temp.folder()));
    }

    // Makes a slideshow of one picture that serves as its own thumbnail. The duration is left at
    // its initial value, which the tests see as 1 second.
    SourceItem& addSlideshow(const std::string& picture)
    {
        auto media = std::make_unique<MediaRecord>();
        media->hasVideo = 1;
        media->isStillImage = 1;
        media->supportSeeking = 1;
        media->supportSetEndTime = 1;
        WriteWideField(media->sourcePath, WideFromUtf8(picture));
        WriteWideField(media->thumbnailPath, WideFromUtf8(picture));
        return addRow(
            SourceItem::MakeStillImage(std::move(media), m_ids.Acquire(), m_temp.folder(), {picture, picture}));
    }

    // MPEG-2 files into output, chosen as a person chooses the format and the folder.
    void chooseMpeg2Output(const TemporaryFolder& output, ChosenFolder& folder)
    {
        // The folder and the chooser are set before the target combo's signal is emitted, since
        // that choice is answered by the chooser. The window gets the chooser's address, so the
        // caller's object has to outlive the run.
        folder.folder = output.folder();
        m_window->setTargetPathChooser(&folder);
        auto* formats = Find<CSkinComboBox>(*m_window, "m_pTargetFormatCombo");
        formats->setCurrentIndex(formats->findText("MPEG2 - PAL"));
        // Setting the index only changes what the combo shows; the signal is what tells the window
        // that a person picked the entry.
        emit formats->UWM_COMBO_SELENDOK(formats);
        auto* targets = Find<CSkinComboBox>(*m_window, "m_pTargetFolderCombo");
        emit targets->UWM_COMBO_SELENDOK(targets);
    }

    // Sets the row and then calls the window's selection handler with that row's title, so that
    // the edits and the slider show the title before the test goes on.
    void select(int row)
    {
        m_list->SetCurSel(row);
        m_window->OnListSelChange(m_list->GetItemData(row));
    }

    // Reads come back with colons and typing takes bare digits: after typing "000010" the edit
    // reads "00:00:10".
    QString edit(const char* name) { return Find<CTimeMaskEdit>(*m_window, name)->text(); }
    void type(const char* name, const char* digits) { Find<CTimeMaskEdit>(*m_window, name)->SetText(digits); }
    void click(const char* name) { QTest::mouseClick(Find<CQvBitmapButton>(*m_window, name), Qt::LeftButton); }
    std::string titleList() const { return ReadBytes(TitleListPath(m_folder.folder())); }

    // The picture is only for people to look at: the result of save is not checked, so a failed
    // save fails no test.
    void screenshot(const char* name) const
    {
        m_window->grab().save(QString::fromStdString(TestProgramFolder() + name));
    }

    // The folders are declared first and so destroyed last, after the windows that work in them.
    PrivateProgramFolder m_folder;
    TemporaryFolder m_temp;
    EncodingRecord m_encoding{};
    std::unique_ptr<CSplashDlg> m_splash;
    std::unique_ptr<CMainDlg> m_window;
    CSourceListFrame* m_list = nullptr;
    ScriptedChooser m_chooser;
    TitleIdGenerator m_ids;
};

} // namespace

// Follows one trimmed range from the edits to the slider, the row, the title list file and the job
// file.
TEST_F(TitleListWindow, DoneStoresTheTypedRangeInTheRowTheTitleListAndTheJobFile)
{
    SourceItem& title = addVideo(TrimInputs() / "clip60.avi", 60);
    select(0);
    EXPECT_EQ(edit("m_pEditEnd"), "00:01:00");
    EXPECT_EQ(Find<CTimeLabel>(*m_window, "m_pEditTotalTime")->text(), "00:01:00");

    type("m_pEditStart", "000010");
    type("m_pEditEnd", "000020");
    click("m_pBtnMarkedStartFromEdit");
    auto* range = Find<CRangeSlider>(*m_window, "m_pRangeSlider");
    // The slider runs from 0 to 10000 over the title's 60 s: 10 s is 10000 * 10 / 60 = 1666.7 and
    // 20 s is 3333.3. The tolerance of 1 accepts either rounding.
    EXPECT_NEAR(range->left(), 1666, 1);
    EXPECT_NEAR(range->right(), 3333, 1);
    EXPECT_EQ(title.media->startSeconds, 0) << "only Done stores";
    // This is the Done button, the one that writes to the row and the title list. The duration
    // shown afterwards is worked out from the range: 20 - 10 = 10 s.
    click("m_pBtnEnterTiming");
    EXPECT_EQ(title.media->startSeconds, 10);
    EXPECT_EQ(title.media->endSeconds, 20);
    EXPECT_EQ(edit("m_pEditDuration"), "00:00:10");
    EXPECT_NE(ItemXml(m_folder.folder(), title.titleId.value()).find("starttime=\"10\" endtime=\"20\""),
              std::string::npos)
        << ItemXml(m_folder.folder(), title.titleId.value());
    screenshot("title_list_trimmed.png");

    // Builds the request by hand for this one row, so the range is checked in the job file without
    // starting a run.
    TitleJobFileRequest request;
    request.programFolder = m_folder.folder();
    request.rows = {&title};
    request.videoType = VideoType::DvdVideo;
    request.timeStamp = "1";
    request.isDvdReadySource = [](const std::string&) { return false; };
    ASSERT_EQ(WriteTitleJobFile(request).outcome, JobFileOutcome::Written);
    // Read back by title id, which shows that the range was stored under the right title.
    const std::optional<TitleJob> job = ReadTitleJob(m_folder.folder() + kJobFileName, title.titleId.value());
    ASSERT_TRUE(job);
    EXPECT_EQ(job->startTime, 10);
    EXPECT_EQ(job->endTime, 20);
}

TEST_F(TitleListWindow, EachRefusalNamesItsReasonAndChangesNothing)
{
    SourceItem& title = addVideo(TrimInputs() / "clip60.avi", 60);
    addSlideshow((TrimInputs() / "thumb.jpg").string());
    select(0);
    const QString errorStart = "This time is not valid.";
    const QString overflow = "This time lies beyond the end of the title.";
    const QString imagesDuration = "The times of this slideshow are not valid.";
    // Each row gives the three typed times, the button to press and the message expected. In the
    // duration case the start is 50 s and the duration 11 s, so the end would be 61 s in a title
    // of 60 s; the typed end of 55 s is valid and not what is refused.
    const struct {
        const char* what;
        const char* start;
        const char* end;
        const char* duration;
        const char* button;
        QString message;
    } cases[] = {
        {"start equal to end", "000020", "000020", "000000", "m_pBtnMarkedStartFromEdit", errorStart},
        {"start equal to end", "000020", "000020", "000000", "m_pBtnMarkedEndFromEdit", errorStart},
        {"start equal to end", "000020", "000020", "000000", "m_pBtnEnterTiming", errorStart},
        {"start plus duration past the end", "000050", "000055", "000011", "m_pBtnMarkedDuration", overflow},
        {"end past the title", "000010", "999999", "000000", "m_pBtnEnterTiming", overflow},
    };
    for (const auto& c : cases) {
        // A fresh answerer for each case makes texts.front() the message of this case and not one
        // left from an earlier case.
        MessageAnswerer answerer;
        type("m_pEditStart", c.start);
        type("m_pEditEnd", c.end);
        type("m_pEditDuration", c.duration);
        click(c.button);
        // Fatal, because texts.front() on an empty list would be undefined.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !answerer.texts.empty(); }, HangLimitMs(5000)))
            << c.what << " " << c.button;
        EXPECT_EQ(answerer.texts.front(), c.message) << c.what << " " << c.button;
        EXPECT_EQ(title.media->startSeconds, 0);
        EXPECT_EQ(title.media->endSeconds, 60);
    }
    {
        // The end may reach the title's end exactly.
        type("m_pEditStart", "000050");
        // 50 + 10 = 60 is just accepted, one second less than the refused case above. It also
        // leaves the end edit at 00:01:00 for the slider check below.
        type("m_pEditDuration", "000010");
        click("m_pBtnMarkedDuration");
        EXPECT_EQ(edit("m_pEditEnd"), "00:01:00");
    }

    // The slider's left marker at 12.9 s opens the clip there and takes 00:00:12 as the start
    // once it is open.
    auto* range = Find<CRangeSlider>(*m_window, "m_pRangeSlider");
    // 2150 of 10000 in 60 s is 12.9 s, cut to 12. The signal is emitted by hand, as a drag would
    // do after moving the marker.
    range->SetRange(2150, 10000);
    emit range->rangeChanged(0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return edit("m_pEditStart") == "00:00:12"; }, HangLimitMs(10000)))
        << edit("m_pEditStart").toStdString();
    // The end is still 60 s, so 60 - 12 = 48. The position stays at 2150: the marker is not pulled
    // back to the whole second, which would be 2000.
    EXPECT_EQ(edit("m_pEditDuration"), "00:00:48");
    EXPECT_EQ(range->position(), 2150);

    // A slideshow: Done refuses no duration, and its slider cannot be dragged.
    select(1);
    // A slideshow has a length but no range, so only the duration can be edited.
    EXPECT_FALSE(Find<CTimeMaskEdit>(*m_window, "m_pEditStart")->isEnabled());
    EXPECT_TRUE(Find<CTimeMaskEdit>(*m_window, "m_pEditDuration")->isEnabled());
    EXPECT_EQ(edit("m_pEditDuration"), "00:00:01");
    {
        MessageAnswerer answerer;
        type("m_pEditDuration", "000000");
        click("m_pBtnEnterTiming");
        ASSERT_TRUE(QTest::qWaitFor([&] { return !answerer.texts.empty(); }, HangLimitMs(5000)));
        EXPECT_EQ(answerer.texts.front(), imagesDuration);
    }
    type("m_pEditDuration", "000007");
    click("m_pBtnEnterTiming");
    // The seconds go to the row's own still duration, not to a start and end time.
    EXPECT_EQ(m_list->GetItemData(1)->stillDurationSeconds, 7);
    // Moves the markers as a drag would and expects the window to put them back to the full width.
    range->SetRange(1000, 5000);
    emit range->rangeChanged(0);
    EXPECT_EQ(range->left(), 0);
    EXPECT_EQ(range->right(), 10000);
}

// A person drags the slider's left marker of a title whose disk stalls: the window answers
// while the clip opens, and once the disk answers the start takes the second the marker shows.
TEST_F(TitleListWindow, MarkerDraggedOnAStalledDiskLeavesTheWindowAnsweringAndTakesItsStartOnceOpen)
{
    const TemporaryFolder place;
    // Declared after place, so the disk is gone before the folder that holds its mount point is
    // removed. Where it cannot be mounted, the test is skipped with the reason.
    FuseDisk disk(place / "disk", FuseDisk::Kind::Bindfs);
    if (!disk.mounted())
        GTEST_SKIP() << disk.whyNot();
    const fs::path clip = disk / "clip60.avi";
    std::error_code error;
    fs::copy_file(TrimInputs() / "clip60.avi", clip, error);
    ASSERT_FALSE(error) << error.message();
    SourceItem& title = addVideo(clip, 60);
    // The thumbnail lies off the disk: only the clip's open meets the stall.
    WriteWideField(title.media->thumbnailPath, WideFromUtf8((TrimInputs() / "thumb.jpg").string()));
    select(0);
    auto* range = Find<CRangeSlider>(*m_window, "m_pRangeSlider");
    // The handle is taken as three quarters of the slider's height. The press goes to the middle
    // of the left handle and the release a quarter of the free travel further right. With a slider
    // 424 wide and 32 high, the handle is 24, the press is at x = 12 and the release at 12 + (424
    // - 48) / 4 = 106.
    const int handle = 3 * range->height() / 4;
    const QPoint from(handle / 2, range->height() / 2);
    const QPoint to(from.x() + (range->width() - 2 * handle) / 4, from.y());
    // Paused only now: copying the clip, adding the row and selecting it need a disk that answers.
    ASSERT_TRUE(disk.pause());
    {
        // The callback resumes the disk, so that a call held by the stall can come back and the
        // test can report it through returned().
        HeldCallWatch watch([&disk] { disk.resume(); });
        QTest::mousePress(range, Qt::LeftButton, {}, from);
        QTest::mouseMove(range, to);
        QTest::mouseRelease(range, Qt::LeftButton, {}, to);
        ASSERT_GT(range->left(), 0.0) << "the marker was not dragged";
        EXPECT_EQ(edit("m_pEditStart"), "00:00:00") << "the start waits for the open";
        // Typing into another edit shows that the window still takes input while the clip's open
        // is pending.
        type("m_pEditEnd", "000050");
        EXPECT_EQ(edit("m_pEditEnd"), "00:00:50");
        screenshot("title_list_marker_dragged_while_the_disk_stalls.png");
        EXPECT_TRUE(watch.returned()) << "the window's thread waited for the disk";
    }
    disk.resume();
    // The player seeks to the marker's whole part of the slider.
    const int second = 60 * static_cast<int>(range->left()) / static_cast<int>(range->maximum());
    const QString start = QTime(0, 0).addSecs(second).toString("hh:mm:ss");
    EXPECT_TRUE(QTest::qWaitFor([&] { return edit("m_pEditStart") == start; }, HangLimitMs(10000)))
        << edit("m_pEditStart").toStdString() << " for " << start.toStdString();
}

TEST_F(TitleListWindow, RemovingRowsTakesTheirEntriesAndTheLastResetsTheDisplays)
{
    const fs::path clip = TrimInputs() / "clip60.avi";
    SourceItem& first = addVideo(clip, 60);
    SourceItem& second = addVideo(clip, 60);
    addVideo(clip, 60);
    // Copied while the rows exist: removing a row destroys its title, so first and second cannot
    // be asked for their ids later.
    const std::int32_t ids[] = {first.titleId.value(), second.titleId.value(), m_list->GetItemData(2)->titleId.value()};
    // The fixture writes only the title list, so the chapter list is written here, with one entry
    // for each title.
    std::string chapters = "<chapterlist cursel=\"0\">\n";
    for (const std::int32_t id : ids)
        chapters += "    <item id=\"" + std::to_string(id) + "\" bChild=\"0\" />\n";
    WriteBytes(ChapterListPath(m_folder.folder()), chapters + "</chapterlist>\n");

    // The previewed title goes with its preview.
    select(0);
    click("m_pBtnPlay");
    // Waits until the preview has really begun; otherwise the removal would not meet a title in
    // use.
    ASSERT_TRUE(QTest::qWaitFor([&] { return first.media->inPreview == 1; }, HangLimitMs(10000)));
    click("m_pBtnDel");
    EXPECT_EQ(m_list->GetCount(), 2);
    EXPECT_EQ(Find<CQvBitmapButton>(*m_window, "m_pBtnPlay")->currentImageId(), 181);
    EXPECT_EQ(ItemXml(m_folder.folder(), ids[0]), "");
    EXPECT_EQ(ReadBytes(ChapterListPath(m_folder.folder())).find("\"" + std::to_string(ids[0]) + "\""),
              std::string::npos);
    // The next title moved up into row 0 and took the selection. The list now holds the second and
    // third titles, so row 1 below is ids[2].
    EXPECT_EQ(m_list->GetCurSel(), 0);

    // The selected one, then the last.
    select(1);
    click("m_pBtnDel");
    EXPECT_EQ(ItemXml(m_folder.folder(), ids[2]), "");
    EXPECT_NE(ItemXml(m_folder.folder(), ids[1]), "");
    EXPECT_EQ(m_list->GetCurSel(), 0) << "the last row takes the selection";
    // Puts a time other than zero in the edit, so the zeros expected below can only come from the
    // reset.
    type("m_pEditStart", "000005");
    click("m_pBtnDel");
    EXPECT_EQ(m_list->GetCount(), 0);
    EXPECT_FALSE(m_list->isVisible());
    // Compared as whole files: both lists keep their root element when the last title goes, and
    // the chapter list keeps its cursel.
    EXPECT_EQ(titleList(), "<title />\n");
    EXPECT_EQ(ReadBytes(ChapterListPath(m_folder.folder())), "<chapterlist cursel=\"0\" />\n");
    for (const char* name : {"m_pEditStart", "m_pEditEnd", "m_pEditDuration"})
        EXPECT_EQ(edit(name), "00:00:00") << name;
    for (const char* name : {"m_pEditPlayedTime", "m_pEditTotalTime"})
        EXPECT_EQ(Find<CTimeLabel>(*m_window, name)->text(), "00:00:00") << name;
    EXPECT_EQ(Find<CImagePreviewBox>(*m_window, "m_pPlayWnd")->imageFile(), "");
    // Pressed once more with no row left: the command has to cope with an empty list.
    click("m_pBtnDel");
    screenshot("title_list_emptied.png");
}

TEST_F(TitleListWindow, OnlyARealMoveEndsTheSortOrderAndKeysInEditsKeepTheList)
{
    const fs::path clip = TrimInputs() / "clip60.avi";
    SourceItem& first = addVideo(clip, 60);
    addVideo(clip, 60);
    auto* sortOrder = Find<CQvBitmapButton>(*m_window, "m_pBtnShowListBoxSortingModeMenu");
    EXPECT_EQ(sortOrder->currentImageId(), 177);
    select(0);
    // The first row cannot go up, so nothing moves and the sort order must stay. Down then does
    // move it, which makes the order a manual one.
    click("m_pBtnUp");
    int key = 0;
    int order = 0;
    m_list->GetSortMode(key, order);
    EXPECT_EQ(order, SortOrder::Ascending) << "Up on the first row";
    click("m_pBtnDown");
    m_list->GetSortMode(key, order);
    EXPECT_EQ(order, SortOrder::None);
    EXPECT_EQ(sortOrder->currentImageId(), 174);
    EXPECT_EQ(m_list->GetItemData(1), &first);
    EXPECT_EQ(m_list->GetCurSel(), 1);

    auto* label = Find<QLineEdit>(*m_window, "m_pEditDiscLabel");
    // With the focus in the label, Delete, Ctrl+A, Ctrl+Up and Alt+Down belong to the edit. If the
    // list took them, rows would be removed or moved, which the count and the place of first would
    // show.
    label->setFocus();
    for (const auto& [key, modifiers] :
         std::initializer_list<std::pair<Qt::Key, Qt::KeyboardModifiers>>{{Qt::Key_Delete, Qt::NoModifier},
                                                                          {Qt::Key_A, Qt::ControlModifier},
                                                                          {Qt::Key_Up, Qt::ControlModifier},
                                                                          {Qt::Key_Down, Qt::AltModifier},
                                                                          {Qt::Key_Delete, Qt::NoModifier}})
        QTest::keyClick(label, key, modifiers);
    EXPECT_EQ(m_list->GetCount(), 2);
    EXPECT_EQ(m_list->GetItemData(1), &first);
    EXPECT_EQ(label->text(), "") << "the label's own text was edited";
}

TEST_F(TitleListWindow, SlideshowPicturesMusicAndTheDesignersDialog)
{
    const fs::path inputs = TrimInputs();
    addVideo(inputs / "clip60.avi", 60);
    SourceItem& show = addSlideshow((inputs / "thumb.jpg").string());
    const std::int32_t id = show.titleId.value();
    select(1);

    fs::create_directories(m_temp / "one");
    fs::create_directories(m_temp / "two");
    // Two files named a.jpg in different folders: their thumbnails must not share a name, or one
    // would overwrite the other.
    fs::copy_file(inputs / "thumb.jpg", m_temp / "one/a.jpg");
    fs::copy_file(inputs / "thumb.jpg", m_temp / "two/a.jpg");
    fs::copy_file(inputs / "thumb.jpg", m_temp / "two/b.gif");
    m_chooser.files = {QString::fromStdString((m_temp / "one/a.jpg").string()),
                       QString::fromStdString((m_temp / "two/a.jpg").string()),
                       QString::fromStdString((m_temp / "two/b.gif").string())};
    m_window->OnAddImages();
    // One picture from the start plus the two JPEG files; b.gif is left out although the chooser
    // returned it, as GIF is not among the accepted types.
    ASSERT_EQ(show.images.size(), 3u);
    EXPECT_NE(show.images[1].thumbnailPath, show.images[2].thumbnailPath);
    // Made beside the window's thread, once their pictures are read.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return fs::exists(show.images[1].thumbnailPath) && fs::exists(show.images[2].thumbnailPath); },
        HangLimitMs(10000)));
    EXPECT_EQ(m_chooser.filters.back(), "Pictures(*.jpg;*.jpeg;*.bmp;*.png;*.tiff)|*.jpg;*.jpeg;*.bmp;*.png;*.tiff|");

    m_chooser.files = {"/music/one.mp3"};
    m_window->OnAddMusic();
    m_chooser.files = {"/music/two.ogg"};
    m_window->OnAddMusic();
    EXPECT_EQ(show.musicPath, "/music/two.ogg");
    const std::string item = ItemXml(m_folder.folder(), id);
    // The first and the last match are the same place, so there is just one music element: the
    // second choice replaced the first.
    EXPECT_EQ(item.find("<music>"), item.rfind("<music>")) << item;
    EXPECT_NE(item.find("<music>/music/two.ogg</music>"), std::string::npos) << item;

    // The designer's dialog confirms two pictures and 8 seconds.
    PutFakeDesigner(m_folder.path());
    WriteBytes(m_folder.path() / "imageitemdialog.txt",
               "1\n8\n/music/two.ogg\n/tmp/p.png5.jpeg\t/pictures/p.png\n/tmp/q.png5.jpeg\t/pictures/q.png\n");
    m_window->OnStillImageSetting();
    EXPECT_EQ(ReadBytes(m_folder.path() / "imageitemfolder.txt"), ProgramTempFolder(m_temp.folder()))
        << "the thumbnails go into the program's own folder, never beside the user's files";
    // The dialog's list replaces the row's pictures: three before, two now, not five.
    ASSERT_EQ(show.images.size(), 2u);
    EXPECT_EQ(show.images[0].sourcePath, "/pictures/p.png");
    EXPECT_EQ(show.stillDurationSeconds, 8);
    EXPECT_EQ(edit("m_pEditDuration"), "00:00:08");
    // The item takes its background and source image from the first picture only. Having the
    // closing tag in the expected text shows that nothing follows them.
    EXPECT_NE(ItemXml(m_folder.folder(), id)
                  .find("    <background>/tmp/p.png5.jpeg</background>\n"
                        "    <sourceimage>/pictures/p.png</sourceimage>\n</item>"),
              std::string::npos)
        << ItemXml(m_folder.folder(), id);

    // Confirmed, but the job file is gone: the user is told, nothing changes.
    {
        WriteBytes(m_folder.path() / "imageitemdialog.txt", "1\n-\n");
        MessageAnswerer answerer;
        m_window->OnStillImageSetting();
        ASSERT_EQ(answerer.texts.size(), 1u);
        EXPECT_EQ(answerer.texts.front(), "The slideshow settings could not be read back; the title stays as it was.");
        EXPECT_EQ(show.images.size(), 2u);
        EXPECT_EQ(show.stillDurationSeconds, 8);
    }

    // The dialog cancelled: nothing changes.
    WriteBytes(m_folder.path() / "imageitemdialog.txt", "2\n");
    // Taken just before the double click, so the comparison shows that a cancelled dialog leaves
    // the file byte for byte the same.
    const std::string before = titleList();
    m_window->OnListItemDblClk(1, &show);
    EXPECT_EQ(show.images.size(), 2u);
    EXPECT_EQ(titleList(), before);
}

TEST_F(TitleListWindow, WithoutTheDesignerLibraryTheSlideshowStaysAsItWas)
{
    SourceItem& show = addSlideshow((TrimInputs() / "thumb.jpg").string());
    select(0);
    // Removed after the window was built, so the library is found missing when the dialog is asked
    // for, not at start-up.
    fs::remove(m_folder.path() / "QvPageDesigner.so");
    const std::string before = titleList();
    MessageAnswerer answerer;
    m_window->OnListItemDblClk(0, &show);
    ASSERT_EQ(answerer.texts.size(), 1u);
    EXPECT_EQ(answerer.texts.front(), "The menu designer could not be loaded.");
    EXPECT_EQ(show.images.size(), 1u);
    EXPECT_EQ(show.stillDurationSeconds, 1);
    EXPECT_EQ(titleList(), before);
}

TEST_F(TitleListWindow, DoubleClickOnASlideshowWhileBusyLeavesTheRunsJobFile)
{
    const fs::path inputs = TrimInputs();
    addVideo(inputs / "clip60.avi", 60);
    SourceItem& show = addSlideshow((inputs / "thumb.jpg").string());
    PutFakeDesigner(m_folder.path());
    // The script would confirm the dialog with 8 seconds and another picture, so a dialog that did
    // open would go through instead of waiting for a person.
    WriteBytes(m_folder.path() / "imageitemdialog.txt", "1\n8\n\n/tmp/p.png5.jpeg\t/pictures/p.png\n");
    const TemporaryFolder output;
    ChosenFolder folder;
    chooseMpeg2Output(output, folder);

    click("m_pBtnStart");
    ASSERT_TRUE(m_window->IsBusy());
    // The run's preparation writes it beside the window.
    std::string jobFile;
    // Waits for the clip's path and not just for the file, so the text kept for the comparison is
    // the one written for this run.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            jobFile = ReadBytes(m_folder.folder() + kJobFileName);
            return jobFile.find("clip60.avi") != std::string::npos;
        },
        HangLimitMs(30000)));
    m_window->OnListItemDblClk(1, &show);
    m_window->OnStillImageSetting();
    EXPECT_EQ(ReadBytes(m_folder.folder() + kJobFileName), jobFile);
    EXPECT_EQ(show.images.size(), 1u);

    // The same button ends a run in progress. The wait matters as well: output and folder are
    // locals of this test and must not go while the run uses them.
    click("m_pBtnStart");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_window->IsBusy(); }, HangLimitMs(30000)));
}

// A slideshow picture and the music chosen through "Add Music..." removed after they were
// added: the run completes as before, and a message at its end names them, and only them.
TEST_F(TitleListWindow, ACompletedRunNamesTheSlideshowPicturesAndMusicItCouldNotRead)
{
    const TemporaryFolder pictures;
    const fs::path kept = pictures / "kept.jpg";
    const fs::path gone = pictures / "gone.jpg";
    const fs::path music = pictures / "music.mp3";
    fs::copy_file(TrimInputs() / "thumb.jpg", kept);
    fs::copy_file(TrimInputs() / "thumb.jpg", gone);
    WriteBytes(music, "the music");
    SourceItem& show = addSlideshow(kept.string());
    // Added straight to the row, with the picture as its own thumbnail, so the show has one
    // picture that stays and one that will be missing.
    show.images.push_back({gone.string(), gone.string()});
    show.stillDurationSeconds = 2;
    select(0);
    m_chooser.files = {QString::fromStdString(music.string())};
    m_window->OnAddMusic();
    ASSERT_EQ(show.musicPath, music.string());
    const TemporaryFolder output;
    ChosenFolder folder;
    chooseMpeg2Output(output, folder);
    // Removed after they were added and before Start, so the run itself is what finds them
    // missing.
    fs::remove(gone);
    fs::remove(music);

    MessageAnswerer messages;
    messages.saveScreenshotAs("title_list_unread_picture_and_music.png");
    click("m_pBtnStart");
    ASSERT_TRUE(m_window->IsBusy());
    // The end's message is answered before the window is idle again.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_window->IsBusy(); }, HangLimitMs(120000)));
    // Two files are missing but one message is expected, naming both.
    ASSERT_EQ(messages.texts.size(), 1u);
    EXPECT_TRUE(messages.texts[0].contains(QString::fromStdString(gone.string()))) << messages.texts[0].toStdString();
    EXPECT_TRUE(messages.texts[0].contains(QString::fromStdString(music.string()))) << messages.texts[0].toStdString();
    EXPECT_FALSE(messages.texts[0].contains(QString::fromStdString(kept.string()))) << messages.texts[0].toStdString();
    // Counts the entries in the output folder: exactly one means that the title was made in spite
    // of the missing files.
    EXPECT_EQ(std::distance(fs::directory_iterator(output.path()), fs::directory_iterator()), 1)
        << "the slideshow is made";
}

TEST_F(TitleListWindow, AddAsksForFilesUnlessTheListIsFull)
{
    m_chooser.files = {"/videos/one.mkv", "/videos/two.MP4"};
    m_window->OnAddFiles();
    ASSERT_EQ(m_chooser.filters.size(), 1u);
    // rfind with position 0 can match only at the start, so this checks the beginning of the
    // filter without fixing the whole list of types.
    EXPECT_EQ(m_chooser.filters[0].rfind("Video files(*.avi;", 0), 0u) << m_chooser.filters[0];
    EXPECT_EQ(m_window->pendingFiles(), (std::vector<std::string>{"/videos/one.mkv", "/videos/two.MP4"}));
    m_chooser.files.clear();
    m_window->OnAddFiles();
    EXPECT_TRUE(m_window->pendingFiles().empty()) << "the dialog was cancelled";

    // The rows are bare items with empty media: only their number counts here. 99 rows is a full
    // list.
    for (int row = 0; row < 99; ++row) {
        auto item = std::make_unique<SourceItem>();
        item->media = std::make_unique<MediaRecord>();
        m_list->AddItem(std::move(item));
    }
    m_window->OnAddFiles();
    // The two earlier calls recorded one filter each; a third would mean that a dialog had been
    // opened.
    EXPECT_EQ(m_chooser.filters.size(), 2u) << "no dialog with 99 rows";
}

TEST_F(TitleListWindow, RowTogglesChangeOnlyVideoTitles)
{
    SourceItem& video = addVideo(TrimInputs() / "clip60.avi", 60);
    SourceItem& show = addSlideshow((TrimInputs() / "thumb.jpg").string());
    const TemporaryFolder files;
    WriteBytes(files / "film.srt", "1\n00:00:01,000 --> 00:00:02,000\nHello\n");
    // The subtitle file is set, and exists, before the toggle is called for the video.
    video.srtFileName = (files / "film.srt").string();
    select(0);
    m_window->OnToggleCrop();
    m_window->OnToggleSubtitle();
    EXPECT_EQ(video.cropOn, 1);
    EXPECT_EQ(video.subtitleOn, 1);
    select(1);
    m_window->OnToggleCrop();
    m_window->OnToggleSubtitle();
    // The settings commands are called for the slideshow too, and no dialog is prepared for them
    // here; the row's flags must still be 0 afterwards.
    m_window->OnSubtitleSettings();
    m_window->OnCropSettings();
    EXPECT_EQ(show.cropOn, 0);
    EXPECT_EQ(show.subtitleOn, 0);
}
