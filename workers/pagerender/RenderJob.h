#pragma once

#include <cstdint>

struct ButtonRecord;
struct RenderPage;

// What a render job makes: a motion-button clip or one of the three kinds of page.
enum class RenderJobKind : std::int32_t { ButtonClip = 0, GuidePage = 1, TitlePage = 2, ChapterPage = 3 };

// One page or motion-button clip to render, and how far it has come.
struct RenderJob {
    RenderJobKind kind = RenderJobKind::GuidePage;
    RenderPage* page = nullptr; // page jobs
    ButtonRecord* button = nullptr; // clip jobs
    double percent = 0; // 0 to 100, only rises
};
