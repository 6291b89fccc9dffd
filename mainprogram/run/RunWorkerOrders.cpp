/*
 * Builds the orders for the authoring program and the disc writer from the run's plan.
 * WorkerOrdersRefusal composes command lines from these same orders while the run is prepared, so
 * one that cannot be composed refuses the run before a title converts. RunSequence asks for the
 * disc writer's orders again for each copy or new try.
 */
#include "mainprogram/run/RunWorkerOrders.h"

#include "common/EncodingRecord.h"
#include "common/JobFileNames.h"
#include "common/TargetDefaults.h"

AuthoringCommandLine AuthoringOrders(const RunPlan& plan, const std::string& dvdFolder)
{
    return {plan.programFolder + "menu/data/menu.xml", plan.programFolder + kJobFileName, plan.authoringBlockName,
            dvdFolder, AuthoringStandard(plan.tvSystem)};
}

DiscWriterCommandLine DiscWriterOrders(const RunPlan& plan, const std::string& dvdFolder)
{
    const bool image = plan.outputMode == OutputToImage;
    DiscWriterCommandLine orders;
    orders.kind = plan.videoType == VideoType::DvdVideo ? DiscWriterKind::Dvd : DiscWriterKind::Data;
    orders.mode = image ? DiscWriterMode::Image : DiscWriterMode::Disc;
    // Only a DVD is written from dvdFolder; a data disc takes its files from the work folder.
    orders.sourceFolder = plan.videoType == VideoType::DvdVideo ? dvdFolder : plan.workFolder;
    orders.volumeLabel = plan.discLabel;
    orders.imagePath = image ? plan.isoPath : std::string();
    orders.deviceIndex = plan.writerIndex;
    orders.blockName = plan.discWriterBlockName;
    orders.eject = plan.eject;
    orders.tempFolder = plan.tempFolder;
    return orders;
}

std::optional<std::string> WorkerOrdersRefusal(const RunPlan& plan)
{
    std::optional<CommandLineRefusal> refusal;
    if (plan.videoType == VideoType::DvdVideo)
        refusal = ComposeAuthoringCommandLine(plan.programFolder + kAuthoringProgramName,
                                              AuthoringOrders(plan, plan.outputFolder))
                      .refusal;
    // An authoring refusal is kept and the writer's line is then not tried. A DVD that goes to a
    // folder has only its authoring line checked, as no writer runs.
    if (!refusal && IsDiscTarget(plan.videoType) && plan.outputMode != OutputToFolder)
        refusal = ComposeDiscWriterCommandLine(plan.programFolder + kDiscWriterProgramName,
                                               DiscWriterOrders(plan, plan.outputFolder))
                      .refusal;
    if (!refusal)
        return std::nullopt;
    return refusal->message;
}
