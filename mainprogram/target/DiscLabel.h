#pragma once

#include <QValidator>

#include <cstddef>
#include <optional>
#include <string>

// The volume field of an ISO 9660 image holds 32 bytes.
inline constexpr std::size_t kMaxDiscLabelBytes = 32;
// The label field holds 12 UTF-16 units.
inline constexpr qsizetype kDiscLabelFieldLength = 12;

// Why a label cannot name the disc and the folder the DVD is saved in: it shows no character
// (ShowsNoCharacter), it holds a line break or another control character, as pasted lines
// give, or a format character that turns the name around or hides in it
// (HoldsControlOrSeparator), a '/', '<' or '>' (the last two cannot travel in the writer's
// command line), it is "." or "..", or it has more bytes than the volume field holds.
// Nullopt for a usable label.
std::optional<std::string> DiscLabelRefusal(const std::string& label);

// Keeps the label field within its length, never cutting through a character: a text too
// long is cut after its last whole grapheme that fits (an emoji's surrogate pair, a flag
// and its tags stay whole or go whole) when the cursor stands at its end, as after a paste
// or a set text; typed or pasted into the middle of a full field, it is refused.
class DiscLabelValidator : public QValidator {
public:
    using QValidator::QValidator;

    State validate(QString& input, int& position) const override;
};
