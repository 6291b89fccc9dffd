#pragma once

struct AVFormatContext;

// The streams of a source that its conversion takes. The preview plays them and the list
// shows their facts, so a file with several of a kind shows and plays what its title is made of.

// The first video stream that is a moving picture (cover art is not), or -1.
int PictureStreamOf(const AVFormatContext& context);
// The sound FFmpeg finds best beside that picture (-1: in the whole file), or -1.
int SoundStreamOf(AVFormatContext& context, int pictureStream);
