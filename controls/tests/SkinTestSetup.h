#pragma once

#include "controls/LanguageSection.h"
#include "controls/SkinGlobals.h"
#include "controls/UiFonts.h"
#include "controls/helpers/ColorRef.h"
#include "platform/XmlFile.h"
#include "tests/support/BuildFolders.h"

#include <QImage>
#include <QString>
#include <QWidget>

#include <tinyxml.h>

#include <string>

// The built program folder's stock skin and language, as a program sets them at start-up.
inline void UseBuiltSkin(const std::string& programFolder = BuildProgramFolder())
{
    g_programFolder = programFolder;
    g_skinResourcePath = "skin/QvRes.rcc";
    TiXmlDocument skin;
    if (LoadXmlFile(BuildProgramFolder() + "skin/azure.xml", skin) && skin.RootElement()) {
        int color = 0;
        if (skin.RootElement()->QueryIntAttribute("subdlgbkcolor", &color) == TIXML_SUCCESS)
            g_skinBkColor = COLORREF(color);
        if (skin.RootElement()->QueryIntAttribute("subdlgedgecolor", &color) == TIXML_SUCCESS)
            g_skinEdgeColor = COLORREF(color);
        if (skin.RootElement()->QueryIntAttribute("textcolor", &color) == TIXML_SUCCESS)
            g_skinTextColor = COLORREF(color);
    }
    FreeUiFonts();
    LoadUiFonts(LanguageFilePath(programFolder));
}

// What the widget shows, in one pixel format for comparing.
inline QImage Grab(QWidget& widget)
{
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Saves a screenshot for a person to look at.
inline void SaveScreenshot(QWidget& widget, const char* name)
{
    Grab(widget).save(QString::fromStdString(TestProgramFolder()) + QString::fromUtf8(name));
}
