#pragma once

// The main window started as QvDiscoria starts it, in a private program folder, and the
// helpers its tests find controls and answer message boxes with.
#include "common/EncodingRecord.h"
#include "common/OptionsRecord.h"
#include "common/SettingsRecordFiles.h"
#include "controls/CMessageDlg.h"
#include "controls/CQvBitmapButton.h"
#include "controls/SkinGlobals.h"
#include "controls/UiFonts.h"
#include "controls/tests/MessageAnswerer.h"
#include "mainprogram/CMainDlg.h"
#include "mainprogram/MainWindowSkin.h"
#include "mainprogram/startup/CSplashDlg.h"
#include "tests/support/PrivateProgramFolder.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

template <typename Control = QWidget> Control* Find(QWidget& window, const char* name)
{
    Control* control = window.findChild<Control*>(QString::fromLatin1(name));
    EXPECT_NE(control, nullptr) << name;
    return control;
}

inline void SaveScreenshot(QWidget& widget, const char* name)
{
    widget.grab().save(QString::fromStdString(TestProgramFolder() + name));
}

// Keys as a person types them: the window system hands them to the window, which gives
// them to the control that has the focus (an editable combo box, not its field).
inline void TypeAtTheWindow(QWidget& window, const QString& text)
{
    for (const QChar character : text)
        QTest::keyClick(window.windowHandle(), character.toLatin1());
}

inline void PressAtTheWindow(QWidget& window, Qt::Key key)
{
    QTest::keyClick(window.windowHandle(), key);
}

// Drops the files onto the window as a file manager would.
inline void Drop(QWidget& window, const std::vector<std::string>& paths)
{
    QMimeData data;
    QList<QUrl> urls;
    for (const std::string& path : paths)
        urls.push_back(QUrl::fromLocalFile(QString::fromStdString(path)));
    data.setUrls(urls);
    QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &enter);
    QDropEvent drop(QPointF(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &drop);
}

// Starts the window as QvDiscoria does after its own start-up: the records of the private
// program folder, the default skin of a first start, the splash shown.
class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_programFolder = m_folder.folder();
        FreeUiFonts();
    }

    void TearDown() override { FreeUiFonts(); }

    std::unique_ptr<CMainDlg> open(const EncodingRecord& encoding = {}, std::vector<std::string> pendingFiles = {})
    {
        m_encoding = encoding;
        OptionsRecord record;
        ReadOptionsBlock(record, m_folder.folder());
        if (m_editOptions)
            m_editOptions(record);
        UseDefaultSkinWhenNone(record.skinSettings, m_folder.folder());
        SetSkinGlobals(record.skinSettings);
        m_splash = std::make_unique<CSplashDlg>(m_folder.folder());
        m_splash->showWithoutActivating();
        auto window = std::make_unique<CMainDlg>(m_splash.get(), record, m_encoding, std::move(pendingFiles));
        WorkFolderFailure failure;
        EXPECT_TRUE(window->OnInitDialog(failure)) << failure.folder << ": " << failure.reason;
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return window;
    }

    PrivateProgramFolder m_folder;
    std::function<void(OptionsRecord&)> m_editOptions;
    std::unique_ptr<CSplashDlg> m_splash;
    EncodingRecord m_encoding{};
};
