/*
 * Forks the process and brings text back through a pipe. In start the child works with the write
 * end while the returned Branch keeps the read end; collect reads that end dry and then reaps the
 * child. The destructor runs collect too, so dropping a Branch blocks until its child is done.
 * runAndWait uses no pipe and reports through the exit code alone.
 */
#include "tools/autoplay/Branch.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace bb {

namespace {
int waitFor(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            return -1;
        }
    }
    // A child ended by a signal has no exit code and gives -1, as a failed wait does.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
} // namespace

std::optional<Branch> Branch::start(const std::function<void(int fd)>& work) {
    int ends[2];
    if (::pipe(ends) != 0) {
        return std::nullopt;
    }
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(ends[0]);
        ::close(ends[1]);
        return std::nullopt;
    }
    if (pid == 0) {
        ::close(ends[0]);
        work(ends[1]);
        // No destructors, no stream flushes, no exit hooks: they belong to the original.
        ::_exit(0);
    }
    ::close(ends[1]);
    return Branch(pid, ends[0]);
}

int Branch::runAndWait(const std::function<void()>& work) {
    const pid_t pid = ::fork();
    if (pid < 0) {
        return -1;
    }
    if (pid == 0) {
        work();
        ::_exit(0);
    }
    return waitFor(pid);
}

void Branch::muteLog() {
    if (const int quiet = ::open("/dev/null", O_WRONLY); quiet >= 0) {
        ::dup2(quiet, STDERR_FILENO);
        ::close(quiet);
    }
}

void Branch::send(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return;
        }
        done += static_cast<std::size_t>(n);
    }
}

// The source gives up both values, so the collect in its destructor has nothing to close or wait
// for.
Branch::Branch(Branch&& other) noexcept : pid_(other.pid_), fd_(other.fd_) {
    other.pid_ = -1;
    other.fd_ = -1;
}

Branch::~Branch() {
    collect();
}

std::string Branch::collect() {
    std::string text;
    // Reading comes before waiting: a child blocked on a full pipe would never exit. Both members
    // are reset afterwards, so a second call returns an empty text.
    if (fd_ >= 0) {
        char buffer[8192];
        for (;;) {
            const ssize_t n = ::read(fd_, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                break;
            }
            text.append(buffer, static_cast<std::size_t>(n));
        }
        ::close(fd_);
        fd_ = -1;
    }
    if (pid_ > 0) {
        waitFor(pid_);
        pid_ = -1;
    }
    return text;
}

} // namespace bb
