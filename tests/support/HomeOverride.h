#pragma once

#include <cstdlib>
#include <optional>
#include <string>

// Points HOME at another folder for one test (each test runs in its own process).
class HomeOverride {
public:
    explicit HomeOverride(const std::string& home)
    {
        if (const char* old = std::getenv("HOME"))
            m_old = old;
        setenv("HOME", home.c_str(), 1);
    }
    ~HomeOverride()
    {
        if (m_old)
            setenv("HOME", m_old->c_str(), 1);
        else
            unsetenv("HOME");
    }
    HomeOverride(const HomeOverride&) = delete;
    HomeOverride& operator=(const HomeOverride&) = delete;

private:
    std::optional<std::string> m_old;
};
