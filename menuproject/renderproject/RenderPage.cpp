/*
 * The destructor is defined here because destroying the buttons needs the complete ButtonRecord.
 */
#include "menuproject/renderproject/RenderPage.h"

#include "menuproject/renderproject/ButtonRecord.h"

RenderPage::RenderPage(RenderPageKind pageKind)
    : kind(pageKind)
{
}

RenderPage::~RenderPage() = default;
