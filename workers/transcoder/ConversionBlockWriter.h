#pragma once

#include "common/ConversionBlock.h"

#include <string>

// The worker's image of its conversion block and its one way into the block. Every
// report re-opens the block by name, so a parent that closed it, set stopRequest, or a
// failure published earlier, stops the worker at its next report; so does a termination
// signal.
class ConversionBlockWriter {
public:
    explicit ConversionBlockWriter(std::string blockName);

    // Whether the block is there: without it no one waits for the title.
    bool parentPresent() const;

    // Progress so far: it never goes down, and stays below 100 until finish().
    void setProgress(double percent);
    // The worker's last word: finished, and failed as well when it failed. Percent reads
    // 100 from then on, as the block promises once finished is set.
    void finish(bool failed);

    // Publishes the worker's fields (percent, finished, failed) when they changed since the
    // last write. False, and nothing written, when the block is gone or holds stopRequest or
    // failed, or a termination signal came: the caller stops.
    bool WriteConversionBlock();
    // The last word of a title whose file is complete under its name. It is published even
    // when a stop came meanwhile: the title is done, and its parent counts it so.
    void publishDone();

    const ConversionBlock& image() const { return m_image; }

private:
    bool write(bool evenWhenStopped);

    std::string m_blockName;
    ConversionBlock m_image{};
    bool m_written = false;
    ConversionBlock m_lastWritten{};
};
