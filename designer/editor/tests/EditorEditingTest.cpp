// The menu editor window in this process, on a private program folder, driven as a person
// would: texts edited in place while a template comes or Save is clicked, long texts, Go To Title from
// a chapter page, the guide page's check box, and new title pages inside the title-safe area.
#include "designer/editor/CMenuEditorDlg.h"

#include "common/MediaRecord.h"
#include "controls/DialogResults.h"
#include "controls/LanguageSection.h"
#include "controls/UiFonts.h"
#include "controls/tests/MessageAnswerer.h"
#include "designer/canvas/CCanvasTextEdit.h"
#include "designer/canvas/CMenuPageCanvas.h"
#include "designer/canvas/DefaultOperatedButtons.h"
#include "designer/canvas/PageItems.h"
#include "designer/canvas/tests/CanvasFixture.h"
#include "designer/editor/CSkinTabBar.h"
#include "designer/editor/EditorListFiles.h"
#include "designer/lists/CSourceListFrame.h"
#include "menuproject/ChapterPage.h"
#include "menuproject/MenuButton.h"
#include "menuproject/MenuProjectReader.h"
#include "menuproject/MenuProjectUpkeep.h"
#include "menuproject/MenuProjectWriter.h"
#include "menuproject/MenuTemplate.h"
#include "menuproject/MenuTemplateState.h"
#include "menuproject/MenuText.h"
#include "menuproject/TitlePage.h"
#include "menuproject/menufile/MenuFileNames.h"
#include "menuproject/menufile/MenuXmlValues.h"
#include "platform/WideText.h"
#include "platform/XmlFile.h"
#include "tests/support/HangLimit.h"
#include "tests/support/PrivateProgramFolder.h"
#include "tests/support/QtTestEnvironment.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QMenu>
#include <QPainter>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <filesystem>
#include <functional>
#include <memory>

namespace fs = std::filesystem;

// Opens the editor window in this process, sends it mouse and key events, and checks the result in
// its live model and in the project file read back from disk. A test first writes the project and
// lists into the fixture's private folder, then calls Open, and only then uses the canvas, model
// and click helpers, which look inside the open window. A click that opens a dialog or message
// does not return until that is closed, so the object that answers it must exist before the click.
static ::testing::Environment* const qtEnvironment
    = ::testing::AddGlobalTestEnvironment(new QtTestEnvironment<QApplication>);

namespace {

// Page places that the tests also use as mouse positions on the canvas. The clicks at 600 300 and
// 700 460 further down miss both, so they count as clicks on an empty part of the page.
constexpr PageRect kGuideText{100, 400, 400, 440};
constexpr PageRect kTitleButton{60, 120, 300, 300};

// Answers the next file dialog with a path and the next popup menu with the item of a text,
// as a hand would.
class Answers : public QObject {
public:
    Answers()
    {
        connect(&m_timer, &QTimer::timeout, this, &Answers::step);
        m_timer.start(20);
    }

    // Left empty, the file dialog is cancelled instead of accepted.
    QString file;
    QString popupItem;
    // Runs once for each dialog, before it is answered, so a test can read the dialog while it is
    // still open.
    std::function<void(QFileDialog&)> onFileDialog;

private:
    void step()
    {
        // A popup is looked for first, and a tick that finds one leaves any file dialog for a
        // later tick.
        if (auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (QAction* action : popup->actions())
                if (action->text() == popupItem)
                    popup->setActiveAction(action);
            // The key is sent from a zero timer so that this step has returned before the menu
            // closes. With the popup as context object, the call is dropped if the popup is
            // destroyed first.
            QTimer::singleShot(0, popup, [popup] { QTest::keyClick(popup, Qt::Key_Return); });
            return;
        }
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        // The timer fires every 20 ms, and the accept or reject below is only queued, so without
        // this test the next tick could answer the same dialog again.
        if (!dialog || !dialog->isVisible() || m_answered == dialog)
            return;
        m_answered = dialog;
        if (onFileDialog)
            onFileDialog(*dialog);
        if (file.isEmpty()) {
            QTimer::singleShot(0, dialog, &QDialog::reject);
            return;
        }
        dialog->selectFile(file);
        // Accepting is queued too, so the dialog does not close while this step is still using it.
        QTimer::singleShot(0, dialog, &QDialog::accept);
    }

    QTimer m_timer;
    // Only compared with the current dialog and never dereferenced, so it may outlive the dialog
    // it points to.
    QFileDialog* m_answered = nullptr;
};

// A new fixture is built for each test, so each starts with its own folder, no open editor and no
// remembered template.
class EditorEditing : public ::testing::Test {
protected:
    // A guide page with one text, and a title page whose title button has two chapter
    // pages, listed in the chapter list; saved in the mode.
    void WriteProject(std::int32_t mode)
    {
        const std::string host = m_folder.folder();
        fs::create_directories(host + "menu/data");
        // The model serves only to build the project in memory and save it. It is gone before an
        // editor opens, and the editor gets its data from the files.
        CanvasModel model(host, nullptr);
        MenuProject& project = model.project();
        project.enable = 1;
        project.currenteditmode = mode;
        AddText(*project.guide, kGuideText, u"Welcome");
        auto page = std::make_unique<TitlePage>();
        page->currentedit = 1;
        page->duration = 10;
        // The reference is used after the page has moved into the project. Pages and buttons are
        // held by pointer, so the move leaves the button at the same address.
        MenuButton& button = AddButton(*page, kTitleButtonOwnerType, kTitleButton, 1);
        WriteWideField(button.background,
                       WideFromUtf8(WriteSolidImage(host + "menu/title.png", {160, 120}, Qt::darkCyan)));
        button.duration = 90;
        button.endtime = 90;
        button.supportseeking = 1;
        for (int chapter = 0; chapter < 2; ++chapter) {
            auto chapterPage = std::make_unique<ChapterPage>();
            // A plain pointer back to the button that owns the chapter page. It stays valid
            // because the button itself is not moved afterwards.
            chapterPage->ownerbutton = &button;
            chapterPage->pageindex = chapter;
            chapterPage->duration = 10;
            button.chapters.push_back(std::move(chapterPage));
        }
        project.titles.push_back(std::move(page));
        ASSERT_TRUE(SaveMenuProject(&project, MenuProjectPath(host), MenuTemplateState()));
        ThumbnailItem header;
        header.enable = 1;
        ASSERT_TRUE(WriteChapterList(ChapterListPath(host), {&header}, 0));
    }

    // The titles waiting in the title list.
    void WriteTitleList(int count)
    {
        TiXmlDocument titles;
        for (int id = 1; id <= count; ++id) {
            MediaRecord media{};
            media.hasVideo = 1;
            media.durationSeconds = 60;
            media.endSeconds = 60;
            // Each thumbnail gets its own hue: title 1 has 29 and title 12 has 348, so the titles
            // can be told apart in the screenshots. The remainder keeps the hue below 360 from
            // title 13 on, which gets 17.
            const std::string thumbnail = WriteSolidImage(m_folder.folder() + "menu/t" + std::to_string(id) + ".png",
                                                          {160, 120}, QColor::fromHsv(id * 29 % 360, 200, 200));
            WriteWideField(media.thumbnailPath, WideFromUtf8(thumbnail));
            // All titles share one source path, so only the id and the thumbnail distinguish them.
            WriteWideField(media.sourcePath, u"/videos/title.mpg");
            AddTitleToMenuProject(titles, id, media);
        }
        ASSERT_TRUE(SaveXmlFile(titles, TitleListPath(m_folder.folder())));
    }

    // The project and the lists must be on disk before this call. An editor already open is
    // replaced: the new one is built first, then the old one is destroyed, and references from an
    // earlier call are dead from then on.
    CMenuEditorDlg& Open()
    {
        m_editor = std::make_unique<CMenuEditorDlg>(m_folder.folder(), m_templates, AudioSinkFactory());
        m_editor->show();
        return *m_editor;
    }

    // The window is searched by object name on each call and the result is used unchecked, so call
    // this, model() or Click only while an editor is open.
    CMenuPageCanvas& canvas() const { return *m_editor->findChild<CMenuPageCanvas*>(QStringLiteral("canvas402")); }
    CanvasModel& model() const { return canvas().model(); }
    // The button's handlers run inside this call, so the effect can be checked on the next line.
    // If they open a dialog, the call returns only once it has been answered.
    void Click(const char* name) const { m_editor->findChild<QAbstractButton*>(QString::fromLatin1(name))->click(); }

    // Opens the text in the edit box with a double click, and types over its content.
    void RetypeGuideText(const QString& typed) const
    {
        // The rectangle's page coordinates are used directly as canvas widget coordinates.
        const QPoint inside = kGuideText.toQRect().center();
        QTest::mouseClick(&canvas(), Qt::LeftButton, {}, inside);
        QTest::mouseDClick(&canvas(), Qt::LeftButton, {}, inside);
        CCanvasTextEdit* box = canvas().textEdit();
        // The box must be open on a text of the model before keys are sent, or the typing would
        // prove nothing.
        ASSERT_TRUE(box->isVisible());
        ASSERT_NE(model().editedText(), nullptr);
        box->selectAll();
        QTest::keyClicks(box, typed);
    }

    // Reads the project from disk into a separate object, so texts that exist only in the open
    // editor do not count.
    std::vector<std::u16string> SavedGuideTexts() const
    {
        MenuProject project;
        project.guide = std::make_unique<GuidePage>();
        MenuTemplateState state;
        EXPECT_TRUE(LoadMenuProject(&project, MenuProjectPath(m_folder.folder()), m_folder.folder(), state));
        std::vector<std::u16string> texts;
        for (const auto& text : project.guide->texts)
            texts.push_back(text->content);
        FreeMenuProject(project);
        return texts;
    }

    PageRect SavedGuideTextPlace(std::size_t index) const
    {
        MenuProject project;
        project.guide = std::make_unique<GuidePage>();
        MenuTemplateState state;
        EXPECT_TRUE(LoadMenuProject(&project, MenuProjectPath(m_folder.folder()), m_folder.folder(), state));
        // An index past the last text gives an empty rectangle instead of a read outside the list.
        const PageRect place
            = index < project.guide->texts.size() ? ItemRect(*project.guide->texts[index]) : PageRect();
        FreeMenuProject(project);
        return place;
    }

    // The editor as it shows; with the frame, the title-safe area drawn over the canvas.
    void Screenshot(const char* name, bool titleSafeFrame = false) const
    {
        QImage shot = m_editor->grab().toImage();
        if (titleSafeFrame) {
            QPainter painter(&shot);
            painter.setPen(QPen(Qt::yellow, 1, Qt::DashLine));
            // The area is moved from canvas to window coordinates. A one-pixel outline is drawn
            // one pixel past a QRect's right and bottom, so only left and top are moved out by
            // one: an area over columns 10 to 19 gets its lines at 9 and 20, just outside it.
            painter.drawRect(kTitleSafeRect.toQRect().translated(canvas().pos()).adjusted(-1, -1, 0, 0));
        }
        shot.save(QString::fromStdString(TestProgramFolder() + name));
    }

    PrivateProgramFolder m_folder;
    MenuTemplateState m_templates;
    // Declared last and so destroyed first, while the folder and the template state that it was
    // given still exist.
    std::unique_ptr<CMenuEditorDlg> m_editor;
};

TEST_F(EditorEditing, SaveWritesTheTextBeingEdited)
{
    WriteProject(kGuidePageKind);
    Open();
    // Nothing is clicked between the typing and Save, so Save itself has to take the text out of
    // the open box.
    RetypeGuideText(QStringLiteral("Hello"));
    Click("save415");
    EXPECT_EQ(SavedGuideTexts(), std::vector<std::u16string>{u"Hello"});
    EXPECT_FALSE(canvas().editBoxVisible());
}

// A caption longer than the page is wide wraps at its right edge and OK saves it whole, at
// the page's bottom too; one taller than the page is named, and its box and the editor stay
// open until it is shortened.
TEST_F(EditorEditing, LongTextWrapsOnThePageAndOneThatCannotBePlacedHoldsOk)
{
    const QString caption = QStringLiteral(
        "Our summer by the lake: swimming, the boat trip, a picnic on the island and the long walk home in the rain");
    ASSERT_EQ(caption.size(), 106);
    WriteProject(kGuidePageKind);
    // The click at 160 leaves room below for the wrapped lines. The one at 470 is near the bottom
    // edge, so the text has to move up to stay on the page.
    for (const int y : {160, 470}) {
        SCOPED_TRACE(y);
        CMenuEditorDlg& editor = Open();
        Click("addText412");
        QTest::mouseClick(&canvas(), Qt::LeftButton, {}, QPoint(200, y));
        QTest::keyClicks(canvas().textEdit(), caption);
        Screenshot(y == 160 ? "menu_editor_long_text.png" : "menu_editor_long_text_bottom.png");
        Click("ok1");
        EXPECT_FALSE(editor.isVisible());
        EXPECT_EQ(editor.result(), IDOK);
        const std::vector<std::u16string> saved = SavedGuideTexts();
        // Both rounds work on the same project file: the guide's own text and the first caption
        // make 2, the second caption makes 3.
        ASSERT_EQ(saved.size(), y == 160 ? 2u : 3u);
        QString lines = QString::fromStdU16String(saved.back());
        // Checked before the next line, because replace() changes the string itself.
        EXPECT_TRUE(lines.contains(QStringLiteral("\r\n"))) << lines.toStdString();
        // A wrap is saved as a line break in place of a space, so turning each break back into a
        // space must give the typed caption with no character lost.
        EXPECT_EQ(lines.replace(QStringLiteral("\r\n"), QStringLiteral(" ")), caption);
        const PageRect place = SavedGuideTextPlace(saved.size() - 1);
        // As with the other placed texts, the left edge lies 2 pixels right of the click at 200.
        EXPECT_EQ(place.left, 202);
        EXPECT_LE(place.right, kCanvasWidth);
        EXPECT_LE(place.top, y);
        EXPECT_LE(place.bottom, kCanvasHeight);
    }

    CMenuEditorDlg& editor = Open();
    Click("addText412");
    QTest::mouseClick(&canvas(), Qt::LeftButton, {}, QPoint(40, 20));
    // Thirty short lines make a text too tall for the page, whichever way it is moved.
    for (int line = 1; line <= 30; ++line) {
        QTest::keyClicks(canvas().textEdit(), QStringLiteral("Line %1").arg(line));
        QTest::keyClick(canvas().textEdit(), Qt::Key_Return);
    }
    {
        // Lives only around the click on OK, which shows the message and waits for its answer. The
        // count of 1 means that the user is told once.
        MessageAnswerer messages;
        Click("ok1");
        ASSERT_EQ(messages.texts.size(), 1u);
        EXPECT_EQ(messages.texts[0],
                  QStringLiteral("The text does not fit on the page. Shorten it or choose a "
                                 "smaller font, then save again."));
    }
    EXPECT_TRUE(editor.isVisible());
    EXPECT_TRUE(canvas().editBoxVisible());
    // The refused OK has written nothing: the file still holds the guide's text and the two
    // captions.
    EXPECT_EQ(SavedGuideTexts().size(), 3u);
    canvas().textEdit()->selectAll();
    // The same box is used again, so a short text put in place of the tall one must be enough for
    // OK to save and close.
    QTest::keyClicks(canvas().textEdit(), QStringLiteral("The end"));
    Click("ok1");
    EXPECT_FALSE(editor.isVisible());
    const std::vector<std::u16string> shortened = SavedGuideTexts();
    ASSERT_EQ(shortened.size(), 4u);
    EXPECT_EQ(shortened.back(), u"The end");
}

TEST_F(EditorEditing, RemoveWhileATextIsEditedTakesItsBoxAway)
{
    WriteProject(kGuidePageKind);
    Open();
    RetypeGuideText(QStringLiteral("Hello"));
    Click("remove411");
    EXPECT_FALSE(canvas().editBoxVisible());
    // A click on an empty part of the page would put an open text back on it, so it must not bring
    // the removed one back before Save.
    QTest::mouseClick(&canvas(), Qt::LeftButton, {}, QPoint(600, 300));
    Click("save415");
    EXPECT_EQ(SavedGuideTexts(), std::vector<std::u16string>{});
}

// A template read while a text is open frees that text; the next click must not write
// into it (under ASan this is where a freed text would be reported). The template comes
// through Open, or as the combo's remembered template after Close.
TEST_F(EditorEditing, TemplateAppliedWhileATextIsEditedTakesOverItsTexts)
{
    for (const bool remembered : {false, true}) {
        SCOPED_TRACE(remembered ? "remembered" : "open");
        // Written again in each round, because OK at the end of the first round has saved the
        // template's text into this project.
        WriteProject(kGuidePageKind);
        const std::string look = m_folder.folder() + "menu/look.qvmt";
        {
            // The inner block ends the template's model before the editor opens, so only the file
            // carries the template over.
            CanvasModel templateModel(m_folder.folder(), nullptr);
            AddText(*templateModel.project().guide, {200, 60, 500, 100}, u"From the template");
            ASSERT_TRUE(SaveMenuTemplate(look, &templateModel.project()));
        }
        // The template state belongs to the fixture and outlives the editor, so the path
        // remembered in the first round is cleared before the second.
        m_templates = {};
        if (remembered)
            m_templates.CurrentTemplatePath = look;
        Open();
        RetypeGuideText(QStringLiteral("Hello"));
        Answers answers;
        answers.file = QString::fromStdString(look);
        auto* templates = m_editor->findChild<QComboBox*>(QStringLiteral("template710"));
        // Item 0 asks for a file, which the answerer fills in. In the remembered round, item 3
        // closes the current template and item 4 takes the one whose path was set before Open.
        for (const int item : remembered ? std::vector<int>{3, 4} : std::vector<int>{0}) {
            templates->setCurrentIndex(item);
            // Setting the index from code does not emit activated, which Qt keeps for a choice by
            // the user, so it is emitted by hand.
            emit templates->activated(item);
        }
        // Holds in both rounds, so closing a template and choosing it again must restore its path.
        EXPECT_EQ(m_templates.CurrentTemplatePath, look);
        EXPECT_FALSE(canvas().editBoxVisible());
        EXPECT_EQ(model().editedText(), nullptr);
        QTest::mouseClick(&canvas(), Qt::LeftButton, {}, QPoint(600, 300));
        Click("ok1");
        // Only the template's text may be saved. A remaining "Welcome" or "Hello" would mean that
        // the old text, or the edit in it, had survived.
        EXPECT_EQ(SavedGuideTexts(), std::vector<std::u16string>{u"From the template"});
        // The editor goes before the next round rewrites the project and clears the template state
        // that it was given.
        m_editor.reset();
    }
}

TEST_F(EditorEditing, GoToTitleShowsTheTitlePageWithItsButtonSelected)
{
    WriteProject(kTitlePageKind);
    CMenuEditorDlg& editor = Open();
    const QPoint onButton = kTitleButton.toQRect().center();
    QTest::mouseClick(&canvas(), Qt::LeftButton, {}, onButton);
    // The double click on the title button opens its chapter pages, and the checks below make sure
    // of it before the way back is tested.
    QTest::mouseDClick(&canvas(), Qt::LeftButton, {}, onButton);
    ASSERT_EQ(model().pageMode(), kChapterPageKind);
    ASSERT_NE(model().currentChapterPage(), nullptr);

    Answers answers;
    answers.popupItem = QStringLiteral("Go to Title");
    // Empty page area, so the menu that opens is the page's own. The answerer picks the item and
    // presses Return from its timer.
    QTest::mouseClick(&canvas(), Qt::RightButton, {}, QPoint(700, 460));
    // The wait keeps events running, so the test also passes if the menu is answered only after
    // the right click has returned.
    ASSERT_TRUE(QTest::qWaitFor([this] { return model().pageMode() == kTitlePageKind; }, HangLimitMs(20000)));
    // Tab numbers and page kinds are the same values here, so the selected tab can be compared
    // with the page kind.
    EXPECT_EQ(editor.findChild<CSkinTabBar*>(QStringLiteral("tabBar405"))->GetCurSel(), kTitlePageKind);
    MenuButton* button = model().currentTitlePage()->buttons.front().get();
    EXPECT_EQ(model().selectedButton(), button);
    EXPECT_EQ(model().trackerRect(), kTitleButton);
    auto* properties = canvas().findChild<QAbstractButton*>(QStringLiteral("titleProperties32809"));
    EXPECT_TRUE(properties->isVisible());
    // The Properties button belongs to the selected title button and must sit exactly on its top
    // left corner.
    EXPECT_EQ(properties->pos(), kTitleButton.toQRect().topLeft());
    EXPECT_EQ(properties->text(), QStringLiteral("Properties"));
    Screenshot("menu_editor_go_to_title.png");
}

TEST_F(EditorEditing, GuidePageCheckBoxShowsItsWholeCaption)
{
    WriteProject(kGuidePageKind);
    CMenuEditorDlg& editor = Open();
    auto* enable = editor.findChild<QCheckBox*>(QStringLiteral("enableGuide705"));
    ASSERT_TRUE(enable->isVisible());
    // simplified() turns the line breaks into single spaces, so the caption may be split over
    // lines as long as its words stay the same.
    EXPECT_EQ(enable->text().simplified(), QStringLiteral("Show the main menu"));
    // Every line fits beside the indicator, and the box stays clear of the music label.
    const QFontMetrics metrics(enable->font());
    // The room for text is the box's width less the tick mark and the gap after it, both taken
    // from the style in use.
    const int room = enable->width() - enable->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, enable)
        - enable->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, enable);
    for (const QString& line : enable->text().split(u'\n'))
        EXPECT_LE(metrics.horizontalAdvance(line), room) << line.toStdString();
    const QWidget* music = editor.findChild<QWidget*>(QStringLiteral("music503"));
    // The music label is painted and is no widget to measure, so 40 pixels are kept free to the
    // left of the control beside it.
    EXPECT_LE(enable->geometry().right(), music->x() - 40);
    EXPECT_LE(enable->geometry().bottom(), canvas().y() - 2);
    Screenshot("menu_editor_guide_caption.png");
}

// Every caption of the editor reads whole on each tab, in both languages: the painted
// captions keep clear of every control and of each other, with the language's UI fonts and
// without them, and each button's and tab's caption fits its width.
TEST_F(EditorEditing, EveryCaptionReadsWholeOnEachTabInBothLanguages)
{
    for (const char* language : {"English", "Deutsch"}) {
        for (const bool uiFonts : {true, false}) {
            // Language and fonts are set before the window is built, so the captions are laid out
            // with them from the start.
            EnableOnlyLanguage(m_folder.folder(), language);
            if (uiFonts)
                LoadUiFonts(LanguageFilePath(m_folder.folder()));
            WriteProject(kTitlePageKind);
            CMenuEditorDlg& editor = Open();
            auto* tabs = editor.findChild<CSkinTabBar*>(QStringLiteral("tabBar405"));
            // The order matters: the chapter page is reached from a title button, so the title
            // page must be showing when its turn comes.
            for (const std::int32_t mode : {kGuidePageKind, kTitlePageKind, kChapterPageKind}) {
                const std::string name
                    = std::string(language) + (uiFonts ? "" : "_without_fonts") + "_tab" + std::to_string(mode);
                SCOPED_TRACE(name);
                if (mode == kChapterPageKind) {
                    const QPoint onButton = kTitleButton.toQRect().center();
                    QTest::mouseClick(&canvas(), Qt::LeftButton, {}, onButton);
                    QTest::mouseDClick(&canvas(), Qt::LeftButton, {}, onButton);
                } else {
                    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->hitRect(mode).center());
                }
                ASSERT_EQ(model().pageMode(), mode);
                const std::vector<CMenuEditorDlg::PaintedLabel> labels = editor.paintedLabels();
                // With no labels the loop below would pass without checking anything.
                ASSERT_GE(labels.size(), 5u);
                for (std::size_t i = 0; i < labels.size(); ++i) {
                    const CMenuEditorDlg::PaintedLabel& label = labels[i];
                    SCOPED_TRACE(label.text.toStdString());
                    EXPECT_FALSE(label.text.isEmpty());
                    // The rectangle must be as wide as the text in the label's own font, otherwise
                    // the overlap checks would measure less than what is painted.
                    EXPECT_EQ(label.rect.width(), QFontMetrics(label.font).horizontalAdvance(label.text));
                    EXPECT_TRUE(editor.rect().contains(label.rect));
                    // Only direct children are taken, because a widget's geometry is relative to
                    // its parent and can be compared with the label rectangles only when that
                    // parent is the editor.
                    for (const QWidget* control : editor.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                        if (control->isVisible()) {
                            EXPECT_FALSE(label.rect.intersects(control->geometry()))
                                << control->objectName().toStdString();
                        }
                    }
                    // Starting after i tests each pair once and never a label against itself.
                    for (std::size_t j = i + 1; j < labels.size(); ++j)
                        EXPECT_FALSE(label.rect.intersects(labels[j].rect)) << labels[j].text.toStdString();
                }
                // Buttons and tabs draw in the language's fonts, which the program always has.
                if (uiFonts) {
                    for (const auto* button : editor.findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly)) {
                        if (button->isVisible() && !qobject_cast<const QCheckBox*>(button)) {
                            EXPECT_LE(button->fontMetrics().horizontalAdvance(button->text()), button->width())
                                << button->text().toStdString();
                        }
                    }
                    // The language's tab font is used if one was loaded, otherwise the tab bar's
                    // own.
                    const QFontMetrics tabMetrics(g_tabFont.value_or(tabs->font()));
                    for (int tab = 0; tab < 3; ++tab)
                        EXPECT_LE(tabMetrics.horizontalAdvance(tabs->tabText(tab)), tabs->hitRect(tab).width());
                }
                Screenshot(("menu_editor_captions_" + name + ".png").c_str());
            }
            // The editor is destroyed before its fonts are freed, and the next round starts
            // without fonts from this one.
            m_editor.reset();
            FreeUiFonts();
        }
    }
}

TEST_F(EditorEditing, NewTitlePagesKeepEveryButtonInsideTheTitleSafeArea)
{
    WriteProject(kGuidePageKind);
    WriteTitleList(12);
    CMenuEditorDlg& editor = Open();
    auto* tabs = editor.findChild<CSkinTabBar*>(QStringLiteral("tabBar405"));
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->hitRect(kTitlePageKind).center());
    ASSERT_EQ(model().pageMode(), kTitlePageKind);
    // The stored page keeps its own places; the new pages take the defaults.
    Click("addNewPage406");
    // Auto add fills pages with up to 9 titles: the page just added takes 9 of the 12 and a
    // further page the other 3, which with the stored page makes 3 pages.
    Click("autoAdd702");
    const auto& titles = model().project().titles;
    ASSERT_EQ(titles.size(), 3u);
    EXPECT_EQ(ItemRect(*titles[0]->buttons.front()), kTitleButton);
    for (std::size_t index = 1; index < titles.size(); ++index) {
        TitlePage& page = *titles[index];
        SCOPED_TRACE(index);
        // Enabled page buttons and title buttons go into one list, so they are checked against
        // each other too. Disabled ones are left out.
        std::vector<PageRect> items;
        for (const OperatedButton* button : OperatedButtonsOf(page))
            if (button->disable == 0)
                items.push_back(ItemRect(*button));
        for (const auto& button : page.buttons)
            items.push_back(ItemRect(*button));
        EXPECT_EQ(page.buttons.size(), index == 1 ? 9u : 3u);
        for (std::size_t i = 0; i < items.size(); ++i) {
            // Each item must lie inside the area as a whole, and each pair is tested once for
            // overlap.
            EXPECT_TRUE(RectContainsRect(kTitleSafeRect, items[i])) << i;
            for (std::size_t j = i + 1; j < items.size(); ++j)
                EXPECT_FALSE(items[i].toQRect().intersects(items[j].toQRect())) << i << " " << j;
        }
    }
    // Auto add leaves no edit box open behind it.
    EXPECT_FALSE(canvas().textEdit()->isVisible());
    Click("firstPage703");
    // One page down from the first shows the first new page, the one with 9 titles, for the
    // screenshot.
    Click("pageDown408");
    Screenshot("menu_editor_title_safe.png", true);
    Click("ok1");
}

// A fresh project: the main menu shows, and every listed title already sits on title pages
// behind its title-list button.
TEST_F(EditorEditing, FreshProjectPutsEveryListedTitleOnTitlePages)
{
    // Only the data folder and the title list are made. With no project file, the editor has to
    // start a new project by itself.
    fs::create_directories(m_folder.folder() + "menu/data");
    WriteTitleList(12);
    CMenuEditorDlg& editor = Open();
    EXPECT_EQ(model().pageMode(), kGuidePageKind);
    EXPECT_EQ(editor.findChild<CSkinTabBar*>(QStringLiteral("tabBar405"))->GetCurSel(), kGuidePageKind);
    EXPECT_EQ(model().project().guide->btnintotitle.disable, 0);
    const auto& titles = model().project().titles;
    // The 12 titles are spread as 9 and 3 without any click on auto add.
    ASSERT_EQ(titles.size(), 2u);
    EXPECT_EQ(titles[0]->buttons.size(), 9u);
    EXPECT_EQ(titles[1]->buttons.size(), 3u);
    // A title placed on a page leaves the list of waiting titles, so none may remain.
    EXPECT_EQ(editor.findChild<CSourceListFrame*>(QStringLiteral("titleList404"))->GetCount(), 0);
    Screenshot("menu_editor_fresh_project.png");
    Click("ok1");
    MenuProject saved;
    saved.guide = std::make_unique<GuidePage>();
    MenuTemplateState state;
    // The pages must reach the file through OK as well, not only the model of the open editor.
    ASSERT_TRUE(LoadMenuProject(&saved, MenuProjectPath(m_folder.folder()), m_folder.folder(), state));
    EXPECT_EQ(saved.titles.size(), 2u);
    FreeMenuProject(saved);
}

TEST_F(EditorEditing, BackgroundDialogListsDivxAmongTheSupportedFiles)
{
    WriteProject(kGuidePageKind);
    Open();
    Answers answers;
    QStringList filters;
    // No file is set, so the dialog is cancelled after its filters have been copied. The list must
    // exist until the click below returns, since the function writes into it.
    answers.onFileDialog = [&filters](QFileDialog& dialog) { filters = dialog.nameFilters(); };
    Click("addBackground403");
    // An empty list would mean that no file dialog was seen, and it would also make front() below
    // invalid.
    ASSERT_FALSE(filters.isEmpty());
    EXPECT_TRUE(filters.front().contains(QStringLiteral("*.divx"))) << filters.front().toStdString();
}

} // namespace
