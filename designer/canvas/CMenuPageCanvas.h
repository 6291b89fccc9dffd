#pragma once

#include "designer/canvas/CanvasCommands.h"
#include "designer/canvas/CanvasModel.h"
#include "designer/canvas/CanvasPointer.h"
#include "designer/canvas/CanvasTexts.h"

#include <QPixmap>
#include <QWidget>

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class CCanvasTextEdit;
class CQvBitmapButton;
class QAction;
class QLineEdit;
class QMenu;
struct MenuTemplateState;
struct ThumbnailItem;

// The editor's 720 x 480 page canvas: it shows the page of its mode composed as the disc
// shows it, and over it, from its model, the hatched frame of the single selection, a
// hatched frame per selection entry and the dotted selection band. The pointer selects,
// moves and resizes; thumbnails dropped on it become backgrounds and title buttons; texts
// are typed in place in its edit box; a right click opens the selection's context menu.
// While a canvas lives, double clicks are 300 ms apart.
class CMenuPageCanvas : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDoubleClickIntervalMs = 300;

    CMenuPageCanvas(std::string hostFolder, const MenuTemplateState* templateState, QWidget* parent = nullptr);
    ~CMenuPageCanvas() override;

    CanvasModel& model() { return m_model; }

    // The page changed: it is composed again at the next paint.
    void RedrawPage();
    // The editor's 13 align and size buttons in id order and its opacity display.
    void AttachAlignTools(std::vector<QWidget*> tools, QLineEdit* opacityDisplay);
    // Enables the tools the selection allows and shows the selected item's opacity; the
    // title-properties button shows only on a selected title button.
    void UpdateAlignTools();
    // The text in the edit box committed: the one being edited, or a new one with text.
    // False while it does not fit on the page: the box stays open.
    bool CommitOpenText();
    // Before a preview or closing: the open text committed, no selection.
    void EndEditing();
    // Every page bitmap; 0 when one could not be written.
    int SaveAllPageBitmaps();

    // Add Text: a click opens the edit box for a new text.
    void SetAddTextMode(bool on);
    bool addTextMode() const { return m_addTextMode; }
    bool editBoxVisible() const;
    CCanvasTextEdit* textEdit() const { return m_textEdit; }
    // The box's text as a new text of the shown page; false while it passes the page.
    bool CommitNewText();
    // The box's text into the text being edited, or the text removed when the box is empty;
    // false while it passes the page.
    bool CommitTextEdit();
    // The box emptied and hidden, without a text.
    void DiscardTextBox();
    // The font of the next text or of the one being edited; false when the text would no
    // longer fit on the page (the former font stays).
    bool SetTextFont(const LogFont& font);
    const TextStyle& textStyle() const { return m_textStyle; }
    void setTextColor(COLORREF color);

    // Runs a command of the context menus and keys.
    void OnCommand(int command);
    // The texts of the language file's menu section, by key.
    void SetMenuTexts(const std::map<std::string, QString>& menu);
    // The caption of the button that opens a title button's properties.
    void SetTitlePropertiesCaption(const QString& caption);
    // The two labels of the music file dialog's filter.
    void SetMusicFilterLabels(const QString& audioFiles, const QString& allFiles);
    // The context pop-up as it opens for the current selection (states and marks set).
    QMenu* PreparePopup(ContextPopup popup);
    // After the chapter splitting dialog ended with OK: the selected title button's chapter
    // pages built from the split request, shown in chapter mode.
    void OnChaptersSplit();
    // A background left the editor's list: no page uses it any more.
    void RemoveBackgroundUse(const ThumbnailItem& item);

signals:
    // A page became current by being added or built, or its music changed; kind 1 title
    // page, 2 chapter page.
    void UWM_CANVAS_PAGE_CHANGED(MenuPage* page, std::int32_t kind);
    // A title was dropped as a new title button.
    void UWM_CANVAS_TITLE_DROPPED(MenuButton* button);
    // A chapter was dropped on a chapter page: y in the high word, x in the low.
    void UWM_CANVAS_ADD_CHAPTERS(std::uint32_t point);
    // The canvas went to the chapter pages of a title button.
    void UWM_CANVAS_SET_MODE(std::int32_t mode, MenuButton* button);
    // The canvas went back to the title pages.
    void UWM_PAGE_TAB_SELECTED(int tab, int byCanvas);
    // A command the editor runs (its own id).
    void commandForwarded(int command);
    // Dialogs the editor owns: the chapter split of a title button, the start time of a
    // page's video (music false) or music, a title button's properties.
    void splitChaptersRequested(MenuButton* button);
    void startTimeRequested(MenuPage* page, std::int32_t kind, bool music);
    void titlePropertiesRequested(MenuButton* button);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void afterPointer();
    void showTitleProperties();
    void openContextMenu(const QPoint& globalPoint);
    QMenu* buildPopup(ContextPopup popup);
    void StartNewText(const QPoint& point);
    void StartTextEdit(MenuText* text);
    TextBox currentBox() const;
    void placeBox(const PageRect& rect);
    void closeBox();
    void followLines();
    void GoToChapter();
    void OnAddBackgroundMusic();

    CanvasModel m_model;
    CanvasPointer m_pointer;
    QPixmap m_page;
    bool m_pageComposed = false;
    int m_savedDoubleClickIntervalMs;
    std::vector<QWidget*> m_alignTools;
    QLineEdit* m_opacityDisplay = nullptr;
    CCanvasTextEdit* m_textEdit;
    CQvBitmapButton* m_titleProperties;
    TextStyle m_textStyle;
    bool m_addTextMode = false;
    std::map<int, QString> m_commandTexts;
    QString m_audioFilesLabel;
    QString m_allFilesLabel;
    std::array<QMenu*, kContextPopupCount> m_popups{};
};
