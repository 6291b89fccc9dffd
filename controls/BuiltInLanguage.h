#pragma once

class TiXmlElement;

// The English language of the language file the program ships, carried in the program
// itself: every reader of a section takes its texts first, so a language file that is
// damaged, gone or lacks a key still gives every window its words. An element without
// children should the copy ever lack English.
const TiXmlElement& BuiltInEnglish();
