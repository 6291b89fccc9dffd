#pragma once

#include <QKeySequence>

#include <vector>

// Accelerator table 140: the window's shortcut keys and the command each one gives.
struct Accelerator {
    QKeySequence keys;
    int command;
};
const std::vector<Accelerator>& AcceleratorTable();
