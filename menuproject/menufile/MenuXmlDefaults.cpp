#include "menuproject/menufile/MenuXmlDefaults.h"

#include "menuproject/menufile/MenuXmlNames.h"

namespace {

constexpr MenuXmlDefault kMenuXmlDefaults[] = {
    // An item without opacity is drawn opaque rather than invisible.
    {MenuXml::kOpacity, 1.0},
    // Templates without the attribute take music and video paths as written.
    {MenuXml::kBSaveForLocal, 1.0},
};

} // namespace

double MenuXmlDefaultValue(std::string_view attribute)
{
    for (const MenuXmlDefault& entry : kMenuXmlDefaults) {
        if (entry.attribute == attribute)
            return entry.value;
    }
    return 0;
}
