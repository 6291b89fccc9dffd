#pragma once

#include <cstdint>
#include <string>

// The question after a failed image or disc: the text of the stage it failed in (a
// DiscWriterFailureStage; any other stage, the medium check's among them, gets the general
// one), and below it the worker's reason when it gave one.
std::string RetryQuestion(int32_t failureStage, const std::string& reason);
