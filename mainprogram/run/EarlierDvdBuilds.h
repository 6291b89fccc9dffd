#pragma once

#include <string>
#include <vector>

// What runs the program's end cut short left in an output folder, as the next Start into
// that folder finds it by the marks those runs wrote, whatever the names: a build folder whose
// run has gone goes; a DVD whose move was cut short is made whole where its label folder holds
// exactly what had moved, else the rest of it is made visible, under a name that says so; a
// label folder such a run made and left empty goes, and so does a title file it reserved and
// never wrote. A run has gone only when its mark names this host and account and its process
// has ended, or names an earlier boot of this host and what it marks has not changed since
// this boot began (a copy of this machine may run it now): another host's or account's work
// stays, and so does a disk or folder mounted at a name a run made. Nothing the run did not
// make is replaced, merged into or removed.
class EarlierDvdBuilds {
public:
    static EarlierDvdBuilds Tidy(const std::string& outputFolder);

    // The label folders whose DVD was made whole.
    const std::vector<std::string>& finished() const { return m_finished; }
    // The folders made visible that hold the rest of a DVD which could not be made whole.
    const std::vector<std::string>& rests() const { return m_rests; }
    // The build folders of a run that has gone that could not be removed.
    const std::vector<std::string>& kept() const { return m_kept; }

private:
    // True when the label folder holds nothing now, and a run that has gone had made it.
    bool tidyLabelFolder(int label, const std::string& path);

    std::vector<std::string> m_finished;
    std::vector<std::string> m_rests;
    std::vector<std::string> m_kept;
};
