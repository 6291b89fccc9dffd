#include "mainprogram/target/DiscLabel.h"

std::optional<std::string> DiscLabelRefusal(const std::string& label)
{
    if (label == "." || label == "..")
        return "The disc label \"" + label + "\" cannot name a folder.";
    if (label.find_first_of("/<>") != std::string::npos)
        return "The disc label \"" + label + "\" must not contain '/', '<' or '>'.";
    if (label.size() > kMaxDiscLabelBytes)
        return "The disc label \"" + label + "\" is longer than " + std::to_string(kMaxDiscLabelBytes) + " bytes.";
    return std::nullopt;
}
