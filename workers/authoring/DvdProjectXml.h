#pragma once

// Element and attribute names of the DVD project "createdvd.xml": the authoring worker
// writes it, the DVD builder reads it, both with these names.
namespace DvdProjectXml {

inline constexpr char kFileName[] = "createdvd.xml";
inline constexpr char kVersion[] = "1.1.0.1";
inline constexpr char kNamespaceUri[] = "urn:qvsoft:dvd-project";

// Elements.
inline constexpr char kDvd[] = "dvd";
inline constexpr char kVideoManager[] = "videoManager";
inline constexpr char kMenus[] = "menus";
inline constexpr char kMenu[] = "menu";
inline constexpr char kBackground[] = "background";
inline constexpr char kMask[] = "mask";
inline constexpr char kDisplay[] = "display";
inline constexpr char kSelection[] = "selection";
inline constexpr char kAction[] = "action";
inline constexpr char kButton[] = "button";
inline constexpr char kTitleSet[] = "titleSet";
inline constexpr char kTitles[] = "titles";
inline constexpr char kTitle[] = "title";
inline constexpr char kVideoObject[] = "videoObject";

// Attributes.
inline constexpr char kVersionAttribute[] = "version";
inline constexpr char kXmlns[] = "xmlns";
inline constexpr char kFirstPlayNavigate[] = "firstPlayNavigate";
inline constexpr char kId[] = "id";
inline constexpr char kEntry[] = "entry";
inline constexpr char kFile[] = "file";
inline constexpr char kLeft[] = "left";
inline constexpr char kTop[] = "top";
inline constexpr char kWidth[] = "width";
inline constexpr char kHeight[] = "height";
inline constexpr char kNavigate[] = "navigate";
inline constexpr char kPostNavigate[] = "postNavigate";
inline constexpr char kChapters[] = "chapters";

// Colours of the mask file, one per role of a mask pixel.
inline constexpr char kMaskPatternColor[] = "patternColor";
inline constexpr char kMaskBackgroundColor[] = "backgroundColor";
inline constexpr char kMaskEmphasisColor1[] = "emphasisColor1";
inline constexpr char kMaskEmphasisColor2[] = "emphasisColor2";

// Colour and contrast of each role in the display, selection and action sets.
inline constexpr char kPatternColor[] = "patternColor";
inline constexpr char kPatternContrast[] = "patternContrast";
inline constexpr char kBackgroundColor[] = "backgroundColor";
inline constexpr char kBackgroundContrast[] = "backgroundContrast";
inline constexpr char kEmphasis1Color[] = "emphasis1Color";
inline constexpr char kEmphasis1Contrast[] = "emphasis1Contrast";
inline constexpr char kEmphasis2Color[] = "emphasis2Color";
inline constexpr char kEmphasis2Contrast[] = "emphasis2Contrast";

// Values.
inline constexpr char kEntryTitle[] = "title";
inline constexpr char kEntryRoot[] = "root";

} // namespace DvdProjectXml
