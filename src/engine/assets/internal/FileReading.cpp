/*
 * Reads a regular file into one string through POSIX calls. The size comes from the open
 * descriptor, a loop then fills the buffer, and FileDescriptor closes the file on every return
 * path.
 */
#include "engine/assets/internal/FileReading.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace engine::internal {

namespace {

std::string ErrnoText(int error) { return std::error_code(error, std::generic_category()).message(); }

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const { return fd_; }

private:
    int fd_;
};

}  // namespace

FileContents ReadWholeFile(const std::filesystem::path& file) {
    FileContents result;
    FileDescriptor fd(open(file.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.Get() < 0) {
        result.error = ErrnoText(errno);
        return result;
    }
    struct stat info {};
    if (fstat(fd.Get(), &info) != 0) {
        result.error = ErrnoText(errno);
        return result;
    }
    // Checked on the open descriptor, so the answer concerns the very file that is read below.
    if (!S_ISREG(info.st_mode)) {
        result.error = "not a regular file";
        return result;
    }
    result.bytes.resize(static_cast<size_t>(info.st_size));
    size_t done = 0;
    while (done < result.bytes.size()) {
        // A read may return less than asked: if 4 of 10 bytes arrive, the next call asks for 6 at
        // offset 4.
        ssize_t n = read(fd.Get(), result.bytes.data() + done, result.bytes.size() - done);
        // A signal interrupted the read before any data came, so it is simply repeated.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            result.error = ErrnoText(errno);
            result.bytes.clear();
            return result;
        }
        if (n == 0) break;  // the file shrank while it was read
        done += static_cast<size_t>(n);
    }
    // Cuts off the unread tail: 7 bytes read of an expected 10 give 7 and no error.
    result.bytes.resize(done);
    return result;
}

}  // namespace engine::internal
