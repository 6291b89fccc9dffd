#pragma once

struct ButtonRecord;
struct OperatedButtonRecord;
struct TextRecord;

// The menu is designed on 480 lines; 576-line pages stretch every vertical position
// and height by 1.2, truncated toward zero. Horizontal values stay. Nothing happens
// while palScaling is off.
void ScaleButtonToPal(ButtonRecord& button, bool palScaling);
void ScaleTextToPal(TextRecord& text, bool palScaling);
// The bottom keeps the stretched height below the stretched top.
void ScaleOperatedButtonToPal(OperatedButtonRecord& button, bool palScaling);
