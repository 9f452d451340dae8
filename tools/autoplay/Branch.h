#pragma once

#include <functional>
#include <optional>
#include <string>
#include <sys/types.h>

namespace bb {

/// A copy of this whole process, made by fork(), doing one piece of work and sending text
/// back. The game is deterministic, so a copy goes on exactly as this process would have:
/// it looks ahead from the current frame without playing the level again from its start.
class Branch {
  public:
    /// Starts `work` in a copy; it sends with `send(fd, ...)`, and the copy ends when it
    /// returns. Empty when no copy could be made.
    static std::optional<Branch> start(const std::function<void(int fd)>& work);
    /// Runs `work` in a copy and waits for its end: the copy's exit code (0 when `work`
    /// returns), or -1 when no copy could be made.
    static int runAndWait(const std::function<void()>& work);
    /// Sends what this copy logs nowhere.
    static void muteLog();
    static void send(int fd, const std::string& text);

    Branch(Branch&& other) noexcept;
    Branch& operator=(Branch&&) = delete;
    Branch(const Branch&) = delete;
    ~Branch();
    /// Everything the copy and its own copies sent, once they have all ended.
    std::string collect();

  private:
    Branch(pid_t pid, int fd) : pid_(pid), fd_(fd) {}

    pid_t pid_ = -1;
    int fd_ = -1;
};

} // namespace bb
