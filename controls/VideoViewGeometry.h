#pragma once

#include <QRect>
#include <QSize>

// Where the preview draws a picture in its window for each video size mode: 0 fitted
// with its shape kept, 1 stretched over the window, 2 to 5 at 100, 75, 50 and 200 %
// centred. A mode outside these draws as mode 1.
class VideoViewGeometry {
public:
    enum SizeMode { Normal = 0, Stretch = 1, Percent100 = 2, Percent75 = 3, Percent50 = 4, Percent200 = 5 };

    static QRect PictureRect(int sizeMode, QSize picture, QSize window);
};
