/*
 * Sets environment variables for the object's lifetime by changing this process's own environment,
 * which child processes inherit by default. The constructor saves each old value before
 * overwriting it, and the destructor puts them back.
 */
#pragma once

#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Environment values for the programs a test starts from here on, undone at its end.
class ChildEnvironment {
public:
    ChildEnvironment(std::initializer_list<std::pair<const char*, std::string>> values)
    {
        for (const auto& [name, value] : values) {
            const char* old = std::getenv(name);
            // Copied into a string because setenv may invalidate what getenv returned; nullopt
            // marks a variable that was unset, which differs from an empty one. The name is kept
            // as a pointer, so it must outlive this object.
            m_saved.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
            setenv(name, value.c_str(), 1);
        }
    }
    ~ChildEnvironment()
    {
        for (const auto& [name, value] : m_saved) {
            if (value)
                setenv(name, value->c_str(), 1);
            else
                unsetenv(name);
        }
    }
    ChildEnvironment(const ChildEnvironment&) = delete;
    ChildEnvironment& operator=(const ChildEnvironment&) = delete;

private:
    std::vector<std::pair<const char*, std::optional<std::string>>> m_saved;
};
