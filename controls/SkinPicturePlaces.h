#pragma once

#include "controls/SkinResourceLibrary.h"
#include "controls/helpers/PictureBound.h"

#include <QSize>

#include <string_view>
#include <vector>

// Where the windows draw each picture of a skin: those of the skin resource files by id, and
// the files of the skin folders and the stock pictures beside them by path. No picture is
// decoded larger than four times its place (PictureBound::OfPlace): its readers refuse one
// larger, and the start names such a file. The skin generator draws each at its place.
struct SkinPicturePlace {
    SkinResourceKind kind; // for resources
    int id; // resource id; 0 for a file
    const char* file; // path under the program folder for a file; nullptr for a resource
    QSize size; // the size of one state as placed, or the whole picture
    int columns; // 4 for a four-state button strip, else 1

    bool isResource() const { return file == nullptr; }
    QSize pictureSize() const { return QSize(size.width() * columns, size.height()); }
    PictureBound bound() const { return PictureBound::OfPlace(pictureSize()); }
};

const std::vector<SkinPicturePlace>& SkinPicturePlaces();

inline constexpr QSize kMainWindowSize{794, 570};
inline constexpr QSize kEditorSize{1040, 651};

// The bound of a resource's picture; a resource of no place has an empty one, which no picture
// passes.
PictureBound SkinResourceBound(int id, SkinResourceKind kind);
// The bound of the skin folders' or stock picture at path, a path that ends in the picture's
// path under the program folder ("/opt/qv/skin/menu_dlg/ok.bmp"); an empty one for any other.
PictureBound SkinFileBound(std::string_view path);
