/*
 * Vets a disc label and trims the text of its entry field. The refusal checks run in order, first
 * match wins, so the later messages can quote the label: by then it shows something and holds no
 * line break.
 */
#include "mainprogram/target/DiscLabel.h"

#include "mainprogram/target/TypedText.h"

#include <QTextBoundaryFinder>

std::optional<std::string> DiscLabelRefusal(const std::string& label)
{
    // Named in no message: nothing of it would show, or it would break its line.
    if (ShowsNoCharacter(label))
        return "The disc label shows no character. Type a label that can be read.";
    if (HoldsControlOrSeparator(label))
        return "The disc label holds a line break or another control character. Type or paste one label, on one "
               "line.";
    if (label == "." || label == "..")
        return "The disc label \"" + label + "\" cannot name a folder.";
    if (label.find_first_of("/<>") != std::string::npos)
        return "The disc label \"" + label + "\" must not contain '/', '<' or '>'.";
    if (label.size() > kMaxDiscLabelBytes)
        return "The disc label \"" + label + "\" is longer than " + std::to_string(kMaxDiscLabelBytes) + " bytes.";
    return std::nullopt;
}

QValidator::State DiscLabelValidator::validate(QString& input, int& position) const
{
    if (input.size() <= kDiscLabelFieldLength)
        return Acceptable;
    // The text is cut only at its end; with the cursor further in, the whole edit is refused.
    if (position < input.size())
        return Invalid;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, input);
    // Eleven letters and a two-unit emoji make 13 units: 12 falls inside the pair, so the cut
    // steps back to 11.
    graphemes.setPosition(kDiscLabelFieldLength);
    if (!graphemes.isAtBoundary())
        graphemes.toPreviousBoundary();
    input.truncate(graphemes.position());
    position = static_cast<int>(input.size());
    return Acceptable;
}
