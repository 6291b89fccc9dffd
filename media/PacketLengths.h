#pragma once

#include "media/MediaError.h"

class Demuxer;
struct MediaFacts;

// A raw stream (H.264 or MPEG video without a container, an MP3 without its frame index)
// holds no length of its own: FFmpeg then guesses one from a bitrate, or gives none. For
// such a file this reads every packet from where the demuxer stands to the file's end and
// gives each picture and sound stream of facts the time its packets span. It demuxes only:
// nothing is decoded and one packet is held at a time, so a file of gigabytes takes no more
// memory than a small one; each read has the demuxer's bound, so a disk that stalls ends it.
// Nothing is read when the container gives the lengths. A stream without packets, or a read
// that fails, leaves the lengths unknown, never guessed.
MediaError ReadLengthsFromPackets(Demuxer& demuxer, MediaFacts& facts);
