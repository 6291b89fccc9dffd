/*
 * Constructs and destroys pages where ButtonRecord's header is included, since deleting the
 * buttons needs the complete type.
 */
#include "RenderPage.h"

#include "ButtonRecord.h"

RenderPage::RenderPage(RenderPageKind pageKind) : kind(pageKind) {}

RenderPage::~RenderPage() = default;
