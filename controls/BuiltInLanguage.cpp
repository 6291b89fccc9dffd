/*
 * Parses the built-in language bytes once, on the first call of BuiltInEnglish(), and hands out
 * the same English element from then on.
 */
#include "controls/BuiltInLanguage.h"

#include "platform/XmlFile.h"

#include <tinyxml.h>

#include <cstddef>
#include <string_view>

// The shipped language file, made into a source at build time.
extern const unsigned char kBuiltInLanguageFile[];
extern const std::size_t kBuiltInLanguageFile_SIZE;

namespace {

struct BuiltInDocument {
    // A document without a root or without an English child leaves the childless element made
    // here.
    BuiltInDocument()
        : english("English")
    {
        ParseXmlText(std::string_view(reinterpret_cast<const char*>(kBuiltInLanguageFile), kBuiltInLanguageFile_SIZE),
                     document);
        if (const TiXmlElement* root = document.RootElement()) {
            if (const TiXmlElement* found = root->FirstChildElement("English"))
                english = *found;
        }
    }

    TiXmlDocument document;
    TiXmlElement english;
};

} // namespace

const TiXmlElement& BuiltInEnglish()
{
    // A local static is built once even when several threads call together.
    static const BuiltInDocument builtIn;
    return builtIn.english;
}
