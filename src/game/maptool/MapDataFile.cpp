/*
 * Turns the map data into a file and back through MapData's own JSON functions, using POSIX calls
 * for the writing side. Save depends on its order: check, write, flush, close, rename, then flush
 * the folder. A failure up to and including the rename returns early with its reason, and the
 * TemporaryFile destructor cleans up on those paths.
 */
#include "game/maptool/MapDataFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace MapDataFile {

namespace {

// write may take fewer bytes than asked, so the loop advances by n: 10 bytes with 4 taken leaves 6
// for the next round. A call interrupted by a signal is simply repeated.
bool WriteAll(int fd, const char* bytes, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, bytes, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Removes the temporary file unless the save got as far as the rename.
struct TemporaryFile {
    std::filesystem::path path;
    int fd = -1;
    bool kept = false;
    ~TemporaryFile() {
        if (fd >= 0) ::close(fd);
        if (!kept) ::unlink(path.c_str());
    }
};

} // namespace

std::optional<MapData> Read(const std::filesystem::path& file, std::string* error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot read " + file.string() + ": " + std::strerror(errno);
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    return MapData::FromJson(text.str(), error);
}

bool Save(const std::filesystem::path& file, const MapData& data, std::string& error,
          const PartWritten& partWritten) {
    const std::string text = data.ToJson();
    if (!MapData::FromJson(text, &error)) return false;

    TemporaryFile temp;
    temp.path = file;
    // rename works only within one filesystem, hence the same folder; the process id keeps two
    // running tools off each other's file.
    temp.path += ".saving-" + std::to_string(::getpid());
    temp.fd = ::open(temp.path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (temp.fd < 0) {
        error = "cannot write " + temp.path.string() + ": " + std::strerror(errno);
        return false;
    }
    // Split so that partWritten runs while the file is incomplete: 101 bytes go out as 50, then
    // 51.
    const size_t half = text.size() / 2;
    bool written = WriteAll(temp.fd, text.data(), half);
    if (written && partWritten) partWritten();
    written = written && WriteAll(temp.fd, text.data() + half, text.size() - half);
    if (!written || ::fsync(temp.fd) != 0) {
        error = "cannot write " + temp.path.string() + ": " + std::strerror(errno);
        return false;
    }
    ::close(temp.fd);
    // Otherwise the destructor would close this descriptor number a second time.
    temp.fd = -1;
    if (::rename(temp.path.c_str(), file.c_str()) != 0) {
        error = "cannot replace " + file.string() + ": " + std::strerror(errno);
        return false;
    }
    temp.kept = true;
    // The rename itself reaches the disk with the folder.
    std::filesystem::path folder = file.parent_path().empty() ? "." : file.parent_path();
    int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

} // namespace MapDataFile
