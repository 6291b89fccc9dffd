#pragma once

#include "designer/editor/dialogs/CDesignerSubDialog.h"
#include "designer/media/StillImageTitle.h"
#include "platform/SideTasks.h"

#include <QTimer>

#include <cstdint>
#include <vector>

class CSourceListFrame;
class CTimeMaskEdit;
class QLineEdit;

// The slideshow dialog of one still-image title of the job file: its pictures in order,
// its music and its total length. OK rewrites the title in the job file; Cancel writes
// nothing. Thumbnails of added pictures stay in the thumbnail folder either way.
class CStillImageSettingsDlg : public CDesignerSubDialog {
public:
    // Reads the title at once; thumbnailFolder ends in '/'.
    CStillImageSettingsDlg(std::string hostFolder, std::int32_t titleId, std::string thumbnailFolder,
                           QWidget* parent = nullptr);

    // Whether the title could be read; otherwise the dialog must not open.
    StillImageJobFault LoadTitle() const { return m_loadFault; }

    // The open-file dialog of the buttons, non-native so that a test can answer it: one
    // file, or several, starting in the folder when one is given; none on Cancel.
    static QStringList ChooseFiles(QWidget* parent, const QString& filter, bool several, const QString& folder = {});

    void accept() override;

private:
    void createControls();
    void LoadTexts();
    void FillImageList();
    void ShowImageCount();
    void OnSelectMusic();
    // Makes the thumbnails of the chosen pictures beside the window's thread; the rows come
    // once they are made, and a disk that does not answer within kDiskLookLimit is said.
    void OnAddImages();
    // Rows of the pictures whose thumbnails were made; the others named in a message.
    void AddMadeImages(const std::vector<SlideshowImage>& made);
    void OnRemoveImage();
    void OnClearMusic();
    StillImageTitle EditedTitle() const;
    std::string JobFilePath() const;

    void paintBody(QPainter& painter) override;

    const std::int32_t m_titleId;
    const std::string m_thumbnailFolder;
    StillImageTitle m_title;
    StillImageJobFault m_loadFault = StillImageJobFault::None;
    QString m_imageCountLabel;
    QString m_durationLabel;
    QString m_imageFilesLabel;
    QString m_audioFilesLabel;

    QLineEdit* m_pMusicEdit;
    CSourceListFrame* m_pImageList;
    CQvBitmapButton* m_pBtnMusic;
    CQvBitmapButton* m_pBtnAdd;
    CQvBitmapButton* m_pBtnRemove;
    CQvBitmapButton* m_pBtnUp;
    CQvBitmapButton* m_pBtnDown;
    CQvBitmapButton* m_pBtnClear;
    CTimeMaskEdit* m_pDurationEdit;
    QLineEdit* m_pCountEdit;
    SideTask m_addedThumbnails; // of the pictures added last
    QTimer m_addedThumbnailsLimit;
};

// What the export runs: reads the title, names a job file that cannot be read in a
// message, and otherwise runs the dialog; IDOK after the title was rewritten.
int RunStillImageSettings(const std::string& hostFolder, std::int32_t titleId, const std::string& thumbnailFolder);
