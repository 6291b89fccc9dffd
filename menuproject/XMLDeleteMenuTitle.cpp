/*
 * Takes no input, changes no state and simply returns 1.
 */
#include "menuproject/XMLDeleteMenuTitle.h"

int XMLDeleteMenuTitle()
{
    return 1;
}
