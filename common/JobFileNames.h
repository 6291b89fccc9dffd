#pragma once

// The job file "menu/data/alltitles.xml": what the workers need to know of each title.
// The main program writes it; the workers, the page renderer and the designer read it.
// Element and attribute names are shared by every writer and reader from here.

inline constexpr char kJobFileName[] = "menu/data/alltitles.xml";

namespace JobFileXml {
inline constexpr char Root[] = "alltitles";
inline constexpr char Title[] = "title";

// Attributes of a title, in the order they are written.
inline constexpr char Id[] = "id";
inline constexpr char StillImage[] = "bStillImage";
inline constexpr char StartTime[] = "starttime";
inline constexpr char EndTime[] = "endtime";
inline constexpr char SupportSeekingTime[] = "supportseekingtime";
inline constexpr char SupportSetEndTime[] = "supportsetendtime";
inline constexpr char NeedToConvert[] = "bneedtoconvert";
inline constexpr char Duration[] = "duration";
// Our own: the source's length to the millisecond, which the whole-second duration drops.
inline constexpr char DurationMs[] = "durationms";

// Children of a title.
inline constexpr char Output[] = "output";
inline constexpr char Image[] = "image";
inline constexpr char ImageThumbnail[] = "bk";
inline constexpr char ImageSource[] = "source";
inline constexpr char Music[] = "music";
inline constexpr char Source[] = "source";
inline constexpr char Subtitle[] = "subtitle";

// Attributes of a subtitle, in the order they are written.
inline constexpr char BoldFont[] = "bBoldFont";
inline constexpr char ViewBackground[] = "bViewBK";
inline constexpr char FontColor[] = "clrFont";
inline constexpr char FontBackgroundColor[] = "clrFontBK";
inline constexpr char FontSize[] = "lFontSize";
inline constexpr char SourceHeight[] = "lSourceHeight";
inline constexpr char SourceWidth[] = "lSourceWidth";
// Then the 13 font attributes of the font record's table (common/LogFontAttributes.h).

// Children of a subtitle.
inline constexpr char FontName[] = "fontname";
inline constexpr char SrtFileName[] = "srtfilename";
} // namespace JobFileXml
