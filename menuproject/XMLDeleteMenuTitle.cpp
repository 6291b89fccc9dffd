#include "XMLDeleteMenuTitle.h"

int XMLDeleteMenuTitle()
{
    return 1;
}
