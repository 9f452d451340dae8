/*
 * Takes a snapshot of the named environment variables on construction and puts them back on
 * destruction, so that code in between may change them freely through the static set.
 */
#pragma once

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace bb::test {

// Environment variables are process-wide: restore them whatever happens.
class EnvGuard {
  public:
    explicit EnvGuard(std::vector<std::string> names) : names_(std::move(names)) {
        for (const auto& n : names_) {
            const char* v = std::getenv(n.c_str());
            // The flag keeps an unset variable apart from one set to an empty string: on restore
            // the first is removed again, the second is set to empty.
            saved_.emplace_back(v != nullptr, v != nullptr ? v : "");
        }
    }
    ~EnvGuard() {
        for (std::size_t i = 0; i < names_.size(); ++i) {
            set(names_[i], saved_[i].first ? saved_[i].second.c_str() : nullptr);
        }
    }
    EnvGuard(const EnvGuard&) = delete;
    EnvGuard& operator=(const EnvGuard&) = delete;
    static void set(const std::string& name, const char* value) {
        if (value == nullptr) {
            unsetenv(name.c_str());
        } else {
            setenv(name.c_str(), value, 1);
        }
    }

  private:
    std::vector<std::string> names_;
    std::vector<std::pair<bool, std::string>> saved_;
};

} // namespace bb::test
