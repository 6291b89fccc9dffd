#pragma once

#include "menuproject/renderproject/TextRecord.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct ButtonRecord;
struct OperatedButtonRecord;

// The three kinds of menu page; the numbers are the kinds of their render jobs.
enum class RenderPageKind : std::int32_t { Guide = 1, Title = 2, Chapter = 3 };

// What every page of the render project holds: its length, background, sound, clip,
// buttons and texts, and the render state.
struct RenderPage {
    explicit RenderPage(RenderPageKind pageKind);
    virtual ~RenderPage();
    RenderPage(const RenderPage&) = delete;
    RenderPage& operator=(const RenderPage&) = delete;

    // The page's navigation buttons in the order they are drawn.
    virtual std::vector<const OperatedButtonRecord*> operatedButtons() const = 0;

    const RenderPageKind kind;

    std::int32_t videoSeconds = 0; // whole seconds of the background video
    std::int32_t videoHasAudio = 0; // 1 when the background video has sound
    // Set for a page that is not to be rendered, and once a page's background frames
    // are all there; read by other threads while frames are extracted.
    std::atomic<std::int32_t> finished{0};
    std::int32_t duration = 0; // seconds
    std::int32_t usevideoforbk = 0; // 1: the background is a video
    double videoStart = 0; // seconds into the background video
    double musicStart = 0; // seconds into the music
    std::string background;
    std::string outputbackground; // the page bitmap drawn as still background
    std::string outputmedia; // the clip this worker writes
    std::string musicPath;
    std::string videoPath; // read only while usevideoforbk is set
    std::vector<std::unique_ptr<ButtonRecord>> buttons;
    std::vector<TextRecord> texts;
};
