#pragma once

// FFmpeg's own messages go to standard error from the error level up, beside the worker's
// failure line; warnings about damaged input stay quiet.
void LogMediaLibraryErrors();
