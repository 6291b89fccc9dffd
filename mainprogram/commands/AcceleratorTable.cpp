/*
 * Pairs the main window's shortcut keys with command numbers from MenuCommands.h. The modifiers
 * are part of the key, so one letter can serve several commands: Ctrl+A adds while Alt+A removes
 * all.
 */
#include "mainprogram/commands/AcceleratorTable.h"

#include "mainprogram/commands/MenuCommands.h"

// The table is built on the first call and lives until the program ends, so callers may keep the
// reference. Delete, Ctrl+A and Ctrl with an arrow also edit text; EditKeysFirst holds them back
// from the shortcuts inside an edit, and its list must follow when another editing key is added
// here. Qt::Key_Return is the main Enter key; the keypad's is Qt::Key_Enter, which has no row.
const std::vector<Accelerator>& AcceleratorTable()
{
    // Alt with '[' and ']' are keyed by the character: Qt's key codes of printable keys are
    // their characters.
    static const std::vector<Accelerator> table = {
        {QKeySequence(Qt::CTRL | Qt::Key_A), Cmd::Add},
        {QKeySequence(Qt::ALT | Qt::Key_A), Cmd::RemoveAll},
        {QKeySequence(Qt::ALT | Qt::Key_B), Cmd::MailBugReport},
        {QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_C), Cmd::Capture},
        {QKeySequence(Qt::ALT | Qt::Key_D), Cmd::SetDuration},
        {QKeySequence(Qt::CTRL | Qt::Key_E), Cmd::Exit},
        {QKeySequence(Qt::ALT | Qt::Key_G), Cmd::GoToCurrent},
        {QKeySequence(Qt::CTRL | Qt::Key_H), Cmd::Help},
        {QKeySequence(Qt::ALT | Qt::Key_H), Cmd::MailForHelp},
        {QKeySequence(Qt::CTRL | Qt::Key_M), Cmd::Mute},
        {QKeySequence(Qt::CTRL | Qt::Key_R), Cmd::Start},
        {QKeySequence(Qt::ALT | Qt::Key_S), Cmd::MailSales},
        {QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_S), Cmd::Stop},
        {QKeySequence(Qt::Key_Delete), Cmd::Remove},
        {QKeySequence(Qt::CTRL | Qt::Key_Down), Cmd::Down},
        {QKeySequence(Qt::ALT | Qt::Key_Down), Cmd::VolumeDown},
        {QKeySequence(Qt::Key_F3), Cmd::AdvancedSettings},
        {QKeySequence(Qt::CTRL | Qt::Key_Left), Cmd::Previous},
        {QKeySequence(Qt::CTRL | Qt::Key_Return), Cmd::FullScreen},
        {QKeySequence(Qt::ALT | Qt::Key_Return), Cmd::TimingDone},
        {QKeySequence(Qt::CTRL | Qt::Key_Right), Cmd::Next},
        {QKeySequence(Qt::ALT | Qt::Key_Space), Cmd::Play},
        {QKeySequence(Qt::CTRL | Qt::Key_Up), Cmd::Up},
        {QKeySequence(Qt::ALT | Qt::Key_Up), Cmd::VolumeUp},
        {QKeySequence(Qt::ALT | Qt::Key_BracketLeft), Cmd::SetStart},
        {QKeySequence(Qt::ALT | Qt::Key_BracketRight), Cmd::SetEnd},
    };
    return table;
}
