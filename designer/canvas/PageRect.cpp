/*
 * Combines and compares page rectangles edge by edge.
 */
#include "designer/canvas/PageRect.h"

#include <algorithm>

PageRect PageRect::united(const PageRect& other) const
{
    // An empty rectangle is not ignored: its edges count too.
    return {std::min(left, other.left), std::min(top, other.top), std::max(right, other.right),
            std::max(bottom, other.bottom)};
}

bool RectContainsRect(const PageRect& outer, const PageRect& inner)
{
    // Equal rectangles contain each other.
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right
        && inner.bottom <= outer.bottom;
}
