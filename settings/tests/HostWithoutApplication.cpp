// A host without a Qt application: calls each entry point of the "QvSettings.so" beside
// itself and prints the five results on one line.
#include "common/OptionsRecord.h"
#include "common/SettingsLibrary.h"
#include "platform/Library.h"
#include "platform/ProgramFolder.h"

#include <cstdio>
#include <memory>

int main()
{
    OptionsRecord record = DefaultOptionsRecord(GetProgramFolder());
    EncodingRecord encoding{};
    const std::unique_ptr<LoadedLibrary> library = LoadedLibrary::Open(GetProgramFolder() + SettingsLibraryFileName);
    if (!library)
        return 1;
    const int results[] = {
        library->function<ShowOptionsDlgFunction>("ShowOptionsDlg")(&record.generalOptions, &record.skinSettings),
        library->function<ShowLanguageDlgFunction>("ShowLanguageDlg")(&record.skinSettings),
        library->function<ShowSkinDlgFunction>("ShowSkinDlg")(&record.skinSettings),
        library->function<ShowShutDownDlgFunction>("ShowShutDownDlg")(&record.skinSettings),
        library->function<ShowAdvSettingDlgFunction>("ShowAdvSettingDlg")(&record.skinSettings, &encoding),
    };
    std::printf("%d %d %d %d %d\n", results[0], results[1], results[2], results[3], results[4]);
    return 0;
}
