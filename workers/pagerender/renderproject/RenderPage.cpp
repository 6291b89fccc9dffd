/*
 * Constructs and destroys pages with ButtonRecord's header at hand, as the owned buttons are
 * deleted here.
 */
#include "workers/pagerender/renderproject/RenderPage.h"

#include "workers/pagerender/renderproject/ButtonRecord.h"

RenderPage::RenderPage(RenderPageKind pageKind) : kind(pageKind) {}

RenderPage::~RenderPage() = default;
