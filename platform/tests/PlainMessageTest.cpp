/*
 * Checks that ShowPlainMessage writes caption and text as one line to standard error, first with
 * no Qt application and then under one on the offscreen platform. Both tests capture the stream
 * around the call.
 */
#include "platform/PlainMessage.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <clocale>

namespace {

const std::string Caption = "QvDiscWriter";
const std::string Text = "Please insert the writeable disc.";
const std::string kExpectedLine = Caption + ": " + Text + "\n";

std::string ShowAndCaptureStandardError()
{
    testing::internal::CaptureStderr();
    ShowPlainMessage(Text, Caption);
    return testing::internal::GetCapturedStderr();
}

TEST(PlainMessage, WithoutApplicationGoesToStandardError)
{
    // An application object left over from another test would take this one down the other path,
    // so its absence is asserted first.
    ASSERT_EQ(QCoreApplication::instance(), nullptr);
    EXPECT_EQ(ShowAndCaptureStandardError(), kExpectedLine);
}

TEST(PlainMessage, UnderOffscreenApplicationGoesToStandardErrorWithoutWaiting)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int argc = 1;
    char name[] = "PlainMessageTest";
    // QApplication keeps references to argc and argv, so both are locals that outlive it.
    char* argv[] = {name, nullptr};
    QApplication application(argc, argv);
    // The QApplication constructor adopts the environment's locale on Unix; this puts number
    // formatting back.
    std::setlocale(LC_NUMERIC, "C");

    // Should a box wait for a click after all, this closes it and fails instead of hanging.
    QTimer::singleShot(2000, &application, [] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            ADD_FAILURE() << "a message box waits for a click";
            box->close();
        }
    });
    EXPECT_EQ(ShowAndCaptureStandardError(), kExpectedLine);
}

} // namespace
