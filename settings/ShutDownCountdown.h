#pragma once

// The seconds before the computer shuts down: 15 is shown at once, each tick shows one
// less down to 0, and the tick after 0 ends the countdown.
class ShutDownCountdown {
public:
    static constexpr int kFirstSeconds = 15;

    int shownSeconds() const { return m_shown; }
    // True on the tick that ends the countdown.
    bool tick()
    {
        if (m_shown == 0)
            return true;
        --m_shown;
        return false;
    }

private:
    int m_shown = kFirstSeconds;
};
