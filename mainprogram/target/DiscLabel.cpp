#include "mainprogram/target/DiscLabel.h"

#include "mainprogram/target/TypedText.h"

std::optional<std::string> DiscLabelRefusal(const std::string& label)
{
    // Named in no message: the label itself would break its line.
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
