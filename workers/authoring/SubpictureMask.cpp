#include "SubpictureMask.h"

#include "ButtonArea.h"
#include "CBitmapFile.h"

namespace {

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
    return qRgba(int((rgb >> 16) & 0xFF), int((rgb >> 8) & 0xFF), int(rgb & 0xFF), color->contrast * 17);
}

QImage TransparentFrame(FrameSize frame)
{
    QImage image(frame.width, frame.height, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    return image;
}

} // namespace

std::optional<SubpictureMask> SubpictureMask::Load(const std::string& path,
                                                   const std::array<std::uint32_t, kMaskRoleCount>& roleColors,
                                                   FrameSize frame)
{
    CBitmapFile file;
    if (!file.LoadBitmapFile(path) || file.image().isNull())
        return std::nullopt;
    QImage picture = file.image().convertToFormat(QImage::Format_RGB32);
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
    ButtonStateImages images{TransparentFrame(frame), TransparentFrame(frame), TransparentFrame(frame), false};
    QRgb display[kMaskRoleCount];
    QRgb selection[kMaskRoleCount];
    QRgb action[kMaskRoleCount];
    for (int role = 0; role < kMaskRoleCount; ++role) {
        display[role] = StateColor(menu.display[role]);
        selection[role] = StateColor(menu.selection[role]);
        action[role] = StateColor(menu.action[role]);
    }
    for (const ButtonArea& area : areas) {
        for (int y = area.y0; y < area.y1; ++y) {
            QRgb* displayRow = reinterpret_cast<QRgb*>(images.display.scanLine(y));
            QRgb* selectionRow = reinterpret_cast<QRgb*>(images.selection.scanLine(y));
            QRgb* actionRow = reinterpret_cast<QRgb*>(images.action.scanLine(y));
            for (int x = area.x0; x < area.x1; ++x) {
                const int role = int(mask.roleAt(x, y));
                displayRow[x] = display[role];
                selectionRow[x] = selection[role];
                actionRow[x] = action[role];
                images.displayVisible = images.displayVisible || qAlpha(display[role]) != 0;
            }
        }
    }
    return images;
}
