#pragma once

#include "designer/canvas/AlignTools.h"
#include "designer/canvas/PageRect.h"
#include "designer/editor/MenuEditorTexts.h"
#include "media/AudioSink.h"

#include <QColor>
#include <QDialog>
#include <QFont>
#include <QImage>
#include <QRect>
#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CEditorDialogs;
class CMenuPageCanvas;
class CQvBitmapButton;
class CSkinComboBox;
class CSkinProgressBar;
class CSkinTabBar;
class CSourceListFrame;
class CTexturedStatic;
class PagePreviewRender;
class PreviewPlayer;
struct PreviewTarget;
class PreviewSavedWork;
class QCheckBox;
class QLabel;
class QLineEdit;
struct EditorTopics;
struct MenuPage;
struct MenuTemplateState;

// The menu editor: a frameless 1040 x 651 skinned window around the page canvas, with the
// three thumbnail lists, the page tabs and buttons, the tool panel, the template combo,
// Save, OK, Cancel and Close. It ends with 1 after OK and 2 after Cancel, Close or Esc.
// The page preview and the music start time play their sound on the sinks.
// Its work is split by topic over CMenuEditorDlg_<Topic>.cpp.
class CMenuEditorDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kWidth = 1040;
    static constexpr int kHeight = 651;
    static constexpr int kListRows = 6;
    static constexpr int kListRowHeight = 70;
    static constexpr int kListHeight = kListRows * kListRowHeight;

    CMenuEditorDlg(std::string hostFolder, MenuTemplateState& templateState, AudioSinkFactory sinks,
                   QWidget* parent = nullptr);
    ~CMenuEditorDlg() override;

    // "   current/count"; Next and Last follow whether pages come after the current one,
    // First and Previous whether pages come before it. 0 or past count changes no button.
    void ShowPageNumber(int current, int count);
    // Selects the combo's item of an existing music file, adding it first when missing;
    // a missing file leaves the combo without selection.
    void SelectMusicInCombo(const std::u16string& path);
    // Arranges the tool panel and the background list for the page mode.
    void LayoutForPageMode();

    // A caption the window paints, whole in its rectangle.
    struct PaintedLabel {
        QString text;
        QFont font;
        QColor colour;
        QRect rect;
    };
    // The captions the window paints now, each measured in its font.
    std::vector<PaintedLabel> paintedLabels() const;

public slots:
    void accept() override; // OK: Save, and close only when every file was written
    void reject() override; // Cancel, Close, Esc: close without saving
    // Save: every step runs; the files that failed are named in one message. False then.
    bool OnSave();
    // Add Text latched or released; released commits the text being typed.
    void OnAddText();
    // The text open in the canvas's box is committed, or a new one's box closed.
    void EndTextEdit();

signals:
    // The files Save could not write, before the message naming them is shown.
    void saveFailed(const std::vector<std::string>& files);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Controls
    void createControls();
    CQvBitmapButton* createButton(int id, const char* role);
    void createShortcuts();
    // Layout
    void LoadSkinBitmaps();
    void LayoutControls();
    // Canvas
    void connectCanvas();
    void runCanvasCommand(int command);
    // Texts
    void LoadTexts();
    void applyTexts(const MenuEditorTexts& texts);
    void fillTemplateCombo();
    // Pages
    void ReadProjectAndLists();
    void InitEditorState();
    void OnPageChanged(MenuPage* page, std::int32_t kind);
    void showPageDuration(const MenuPage* page);
    // Media: backgrounds, start times, the page preview
    void createMediaTopic();
    void OnAddBackground();
    void AddBackgroundPaths(const std::vector<std::string>& paths);
    // After a template was applied: its page backgrounds join the background list.
    void AddTemplateBackgrounds();
    void OnRemoveBackground();
    void OnPreview();
    void PlayPreviewClip(const QString& clip);
    void EndPreview(const QString& message);
    void EnableEditing(bool enable);
    void EnablePageTools(bool enable);
    bool AnswerRebuildWithOldClip(const PreviewTarget& target);
    // Before the editor closes: a running preview ends; Cancel also puts back what it overwrote.
    void StopPreview(bool restoreSavedWork);
    // Painting helpers
    void paintFrames(QPainter& painter) const;
    void paintLabels(QPainter& painter) const;
    // The captioned fields give way to the right where their captions need the room.
    void placeCaptionedFields();
    // A field's caption: the text of the key in the font, and where it goes.
    struct FieldCaptionSpec {
        const char* key;
        QFont font;
        QWidget* field;
        QRect tableField;
        int top;
        int roomLeft;
    };
    std::vector<FieldCaptionSpec> fieldCaptions() const;

    const std::string m_hostFolder;
    MenuTemplateState& m_templateState;
    const AudioSinkFactory m_sinks;

    CSourceListFrame* m_pBackgroundList = nullptr; // 401
    CSourceListFrame* m_pTitleList = nullptr; // 404
    CSourceListFrame* m_pChapterList = nullptr; // 410
    CMenuPageCanvas* m_pCanvas = nullptr; // 402
    CTexturedStatic* m_pPageNumber = nullptr; // 409
    CSkinTabBar* m_pTabBar = nullptr; // 405
    CQvBitmapButton* m_pBtnVideoStart = nullptr; // 708
    CQvBitmapButton* m_pBtnMusicStart = nullptr; // 706
    CQvBitmapButton* m_pBtnAddBackground = nullptr; // 403
    CQvBitmapButton* m_pBtnRemoveBackground = nullptr; // 433
    CQvBitmapButton* m_pBtnOK = nullptr; // 1
    CQvBitmapButton* m_pBtnCancel = nullptr; // 2
    CQvBitmapButton* m_pBtnClose = nullptr; // 2
    CQvBitmapButton* m_pBtnAddNewPage = nullptr; // 406
    CQvBitmapButton* m_pBtnPageUp = nullptr; // 407
    CQvBitmapButton* m_pBtnPageDown = nullptr; // 408
    CQvBitmapButton* m_pBtnRemove = nullptr; // 411
    CQvBitmapButton* m_pBtnAddText = nullptr; // 412, latched in check mode
    CQvBitmapButton* m_pBtnFont = nullptr; // 413
    CQvBitmapButton* m_pBtnPreview = nullptr; // 414
    CQvBitmapButton* m_pBtnSave = nullptr; // 415
    CQvBitmapButton* m_pBtnAddButton = nullptr; // 504
    QLineEdit* m_pDurationEdit = nullptr; // 502
    std::array<CQvBitmapButton*, kAlignToolCount> m_alignButtons{}; // 418 to 430
    QLineEdit* m_pOpacityDisplay = nullptr; // 432
    CQvBitmapButton* m_pBtnOpacity = nullptr; // 431
    CSkinProgressBar* m_pProgress = nullptr; // 501
    CSkinComboBox* m_pMusicCombo = nullptr; // 503
    CSkinComboBox* m_pTemplateCombo = nullptr; // 710
    CQvBitmapButton* m_pBtnUseBackground = nullptr; // 700
    CQvBitmapButton* m_pBtnAddToPage = nullptr; // 701
    CQvBitmapButton* m_pBtnAutoAdd = nullptr; // 702
    CQvBitmapButton* m_pBtnFirstPage = nullptr; // 703
    CQvBitmapButton* m_pBtnLastPage = nullptr; // 704
    QCheckBox* m_pEnableGuide = nullptr; // 705
    CQvBitmapButton* m_pBtnOpenTemplate = nullptr; // 707, hidden
    CQvBitmapButton* m_pBtnSaveAsTemplate = nullptr; // 709, hidden

    QImage m_background; // "maindlgbk.jpeg"
    // The texts the editor paints or hands on (the language section's keys).
    MenuEditorTexts m_texts;
    QString text(const char* key) const;
    bool m_active = true; // the caption is black while active, grey while not
    PageRect m_keptTracker; // the tracker hidden while the editor is inactive

    // Commands: the controls drive the topic classes, whose events reach the controls.
    void connectTopics();
    void connectTopicEvents();
    void OnTextFont();
    void OnOpacityButton();
    void OnTemplateSelEndOk(int index);
    // The template combo selects the remembered path, adding it when new; "" selects none.
    void ShowRememberedTemplate(const std::string& path);
    std::unique_ptr<CEditorDialogs> m_pDialogs;
    std::unique_ptr<EditorTopics> m_pTopics;

    std::unique_ptr<PagePreviewRender> m_preview;
    std::unique_ptr<PreviewSavedWork> m_previewSavedWork;
    std::unique_ptr<PreviewPlayer> m_previewPlayer;
    QLabel* m_pPreviewScreen = nullptr; // over the canvas while the clip plays
};
