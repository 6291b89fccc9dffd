#pragma once

#include <QByteArray>
#include <QString>

// The 8-bit text files of the system (XML files, tips, report) are written in UTF-8.
// Readers take UTF-8 and fall back to Windows-1252 when the bytes are not valid UTF-8,
// so files written by the Windows system still load.
QString DecodeEightBitText(const QByteArray& bytes);
QByteArray EncodeEightBitText(const QString& text);
