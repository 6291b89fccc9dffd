/*
 * Turns a mask picture into one role number per pixel, then paints three indexed images from those
 * numbers. Loading settles each pixel's role once; painting writes the role plus one as the colour
 * index into all three images, so the states differ only in their colour tables. Painting looks up
 * the mask at the button areas' own coordinates, so the mask and the images must have the same
 * frame.
 */
#include "workers/authoring/SubpictureMask.h"

#include "controls/helpers/CBitmapFile.h"
#include "workers/authoring/ButtonArea.h"

namespace {

// The root is left out because only the order of distances matters; the largest sum, 3 * 255 * 255
// = 195075, fits an int.
int SquaredDistance(QRgb pixel, std::uint32_t rgb)
{
    const int red = qRed(pixel) - int((rgb >> 16) & 0xFF);
    const int green = qGreen(pixel) - int((rgb >> 8) & 0xFF);
    const int blue = qBlue(pixel) - int(rgb & 0xFF);
    return red * red + green * green + blue * blue;
}

// Contrast 0 to 15 becomes alpha 0 to 255, which spumux turns back into the contrast.
QRgb StateColor(const std::optional<SubpictureColor>& color)
{
    if (!color || color->contrast == 0)
        return qRgba(0, 0, 0, 0);
    const std::uint32_t rgb = color->rgb;
    // Contrast 6 gives alpha 102 and contrast 15 gives 255.
    return qRgba(int((rgb >> 16) & 0xFF), int((rgb >> 8) & 0xFF), int(rgb & 0xFF), color->contrast * 17);
}

// One index per mask role, after the transparent index 0: spumux takes at most four
// colours, and an indexed picture is a quarter of the size to write and read.
QImage StateImage(FrameSize frame, const ButtonStateColors& colors)
{
    QImage image(frame.width, frame.height, QImage::Format_Indexed8);
    QList<QRgb> table{qRgba(0, 0, 0, 0)};
    for (int role = 0; role < kMaskRoleCount; ++role)
        table.push_back(StateColor(colors[role]));
    image.setColorTable(table);
    // A new QImage has uninitialised pixels, so without this the area outside the buttons would
    // show garbage.
    image.fill(0);
    return image;
}

} // namespace

std::optional<SubpictureMask> SubpictureMask::Load(const std::string& path,
                                                   const std::array<std::uint32_t, kMaskRoleCount>& roleColors,
                                                   FrameSize frame)
{
    CBitmapFile file;
    if (!file.LoadBitmapFile(path, Bound(frame)) || file.image().isNull())
        return std::nullopt;
    // Format_RGB32 stores each pixel as one QRgb, which the row cast below relies on.
    QImage picture = file.image().convertToFormat(QImage::Format_RGB32);
    // Fast scaling repeats or drops pixels; smooth scaling would blend two role colours into one
    // that may lie nearest to a third role.
    if (picture.width() != frame.width || picture.height() != frame.height)
        picture = picture.scaled(frame.width, frame.height, Qt::IgnoreAspectRatio, Qt::FastTransformation);

    SubpictureMask mask;
    mask.m_frame = frame;
    mask.m_roles.resize(std::size_t(frame.width) * std::size_t(frame.height));
    for (int y = 0; y < frame.height; ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = 0; x < frame.width; ++x) {
            int nearest = 0;
            for (int role = 1; role < kMaskRoleCount; ++role) {
                // The comparison is strict, so of two equally near roles the lower-numbered one
                // wins.
                if (SquaredDistance(row[x], roleColors[role]) < SquaredDistance(row[x], roleColors[nearest]))
                    nearest = role;
            }
            mask.m_roles[std::size_t(y) * std::size_t(frame.width) + std::size_t(x)] = std::uint8_t(nearest);
        }
    }
    return mask;
}

ButtonStateImages PaintButtonStates(const SubpictureMask& mask, const DvdMenu& menu,
                                    const std::vector<ButtonArea>& areas, FrameSize frame)
{
    ButtonStateImages images{StateImage(frame, menu.display), StateImage(frame, menu.selection),
                             StateImage(frame, menu.action), false};
    bool rolePresent[kMaskRoleCount] = {};
    for (const ButtonArea& area : areas) {
        // y1 and x1 are exclusive, and roleAt does not check its range, so each area must already
        // lie inside the frame.
        for (int y = area.y0; y < area.y1; ++y) {
            uchar* displayRow = images.display.scanLine(y);
            uchar* selectionRow = images.selection.scanLine(y);
            uchar* actionRow = images.action.scanLine(y);
            for (int x = area.x0; x < area.x1; ++x) {
                const int role = int(mask.roleAt(x, y));
                rolePresent[role] = true;
                displayRow[x] = selectionRow[x] = actionRow[x] = static_cast<uchar>(role + 1);
            }
        }
    }
    // A role counts only if some button pixel has it: a visible colour for an unused role leaves
    // the display image transparent.
    for (int role = 0; role < kMaskRoleCount; ++role)
        images.displayVisible
            = images.displayVisible || (rolePresent[role] && qAlpha(images.display.color(role + 1)) != 0);
    return images;
}
