#pragma once

// Workers keep no log: FFmpeg's own messages about damaged input are switched off.
void SilenceMediaLibraryLog();
