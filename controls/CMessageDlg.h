#pragma once

#include "controls/DialogResults.h"
#include "controls/MessageDlgLayout.h"
#include "controls/SkinDialog.h"

#include <QDialog>
#include <QString>

#include <functional>

class CQvBitmapButton;
class QPlainTextEdit;

// The system's message box: a caption-less skinned dialog with the text in a read-only box
// and the buttons of its type (OK; OK and Cancel; Yes and No), a close button on its caption
// bar, and in its report form two buttons that save or mail the load-failure report. It
// ends with IDOK, IDCANCEL, IDYES or IDNO; Enter answers IDOK and Escape IDCANCEL.
class CMessageDlg : public SkinModalDialog {
    Q_OBJECT
public:
    // Asks where the report goes, offering defaultName; an empty answer cancels.
    using ReportChooser = std::function<QString(QWidget* parent, const QString& defaultName)>;

    // An empty caption shows "Qv Message Box", or the language file's title.
    CMessageDlg(const QString& text, int type, bool reportForm, QWidget* parent = nullptr,
                const QString& caption = QString());

    void setReportChooser(ReportChooser chooser) { m_chooseReportFile = std::move(chooser); }
    // The Save As dialog of the system, which leaves the overwrite question to the caller.
    static QString ChooseReportFile(QWidget* parent, const QString& defaultName);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CQvBitmapButton* createButton(const char* name, int answer);
    void placeButtons(const MessageDlgLayout& layout);
    void loadButtonImages();
    void loadTexts(bool keepCaption);
    void centre();
    void onSaveReport();
    void onSendReport();

    bool m_reportForm;
    int m_type;
    CQvBitmapButton* m_pBtnSaveReport = nullptr;
    CQvBitmapButton* m_pBtnSendReport = nullptr;
    CQvBitmapButton* m_pBtnClose;
    CQvBitmapButton* m_pBtnOK;
    CQvBitmapButton* m_pBtnCancel;
    CQvBitmapButton* m_pBtnYes;
    CQvBitmapButton* m_pBtnNo;
    QPlainTextEdit* m_pEditText;
    ReportChooser m_chooseReportFile = &CMessageDlg::ChooseReportFile;
};

// The message dialog without report form, owned by the active window; its answer. An
// empty text shows a sentence that says the message lost its words.
int ShowMessage(const QString& text, int type);
int ShowMessageOk(const QString& text);
