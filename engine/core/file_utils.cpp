/*
 * Resolves asset and writable paths, reads whole files and replaces files through a temporary. A
 * folder set by the caller comes first; environment variables and fallbacks are consulted only
 * while the stored folder is empty. A write runs in a fixed order: sweep stale temporaries, create
 * a new one, fill it, fsync, close, rename, flush the folder. The sweep reads the writer's pid out
 * of the file name, so the name built in writeFileAtomically and the pattern parsed in
 * isTemporaryOf must change together.
 */
#include "engine/core/file_utils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string_view>

#include "engine/core/log.h"

namespace engine {

namespace {

// An empty folder stays empty instead of becoming "/", because the getters take empty to mean that
// no folder was set.
std::string withSlash(std::string folder) {
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

std::string defaultResourceRoot() {
    // A variable that is set but empty counts as unset.
    if (const char* env = std::getenv("BRISQUEL_ASSET_DIR"); env && *env) return env;
    std::error_code error;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
    // Without the /proc link the folder is relative to the working directory.
    if (error) return "assets";
    return (exe.parent_path() / "assets").string();
}

std::string defaultWritablePath() {
    if (const char* env = std::getenv("BRISQUEL_WRITABLE_PATH"); env && *env) return env;
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data)
        return std::string(data) + "/brisquel";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.local/share/brisquel";
    return "/tmp/brisquel";
}

}  // namespace

FileUtils& FileUtils::instance() {
    static FileUtils files;
    return files;
}

void FileUtils::setResourceRoot(std::string folder) { resourceRoot_ = withSlash(std::move(folder)); }

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (!name.empty() && name.front() == '/') return name;
    // The default is worked out on each call and not stored, so getResourceRoot stays empty until
    // a root is set.
    const std::string root = resourceRoot_.empty() ? withSlash(defaultResourceRoot()) : resourceRoot_;
    return root + name;
}

void FileUtils::setWritablePath(std::string folder) { writablePath_ = withSlash(std::move(folder)); }

std::string FileUtils::getWritablePath() {
    // Unlike the resource root, this default is kept, so later changes to the environment have no
    // effect.
    if (writablePath_.empty()) writablePath_ = withSlash(defaultWritablePath());
    std::error_code error;
    // Repeated on each call, which brings back a folder deleted meanwhile. A failure is only
    // logged and the path is returned all the same.
    std::filesystem::create_directories(writablePath_, error);
    if (error)
        log("files: cannot create the writable folder '%s': %s", writablePath_.c_str(),
            error.message().c_str());
    return writablePath_;
}

std::optional<std::vector<std::uint8_t>> FileUtils::readFile(const std::string& path,
                                                            std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = std::strerror(errno);
        return std::nullopt;
    }
    // The extra parentheses keep this from being parsed as a function declaration. An empty file
    // gives an empty vector, not nullopt.
    std::vector<std::uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        if (error) *error = "read error";
        return std::nullopt;
    }
    return data;
}

bool FileUtils::isTemporaryOf(const std::string& name, const std::string& target, long* writer) {
    constexpr std::string_view kSuffix = ".tmp";
    // The length test keeps prefix and suffix from overlapping and the subtraction below from
    // wrapping: for target "a.tmp", the name "a.tmp" matches both ends but has 5 characters, not
    // the 9 needed.
    if (name.size() < target.size() + kSuffix.size() ||
        name.compare(0, target.size(), target) != 0 ||
        name.compare(name.size() - kSuffix.size(), kSuffix.size(), kSuffix) != 0)
        return false;
    // "<target>.tmp", the one name of earlier versions, or "<target>.<pid>.<n>.tmp".
    const std::string middle =
        name.substr(target.size(), name.size() - target.size() - kSuffix.size());
    if (middle.empty()) {
        // Zero stands for an unknown writer, which removeStaleTemporaries treats as gone.
        if (writer) *writer = 0;
        return true;
    }
    long pid = 0;
    unsigned long n = 0;
    char end = 0;
    // For target "save", "save.412.7.tmp" leaves ".412.7" and two conversions. The final %c
    // catches leftovers: ".412.7x" converts three and is refused. Pids of zero or less are refused
    // because kill would take them as process groups.
    if (std::sscanf(middle.c_str(), ".%ld.%lu%c", &pid, &n, &end) != 2 || pid <= 0) return false;
    if (writer) *writer = pid;
    return true;
}

namespace {

// Temporaries beside `path` whose writer is gone: what a killed write left. Those of processes
// still running are theirs.
void removeStaleTemporaries(const std::string& path) {
    const std::filesystem::path target(path);
    std::error_code error;
    std::filesystem::directory_iterator entries(
        target.parent_path().empty() ? "." : target.parent_path(), error);
    if (error) return;
    const std::string name = target.filename().string();
    for (const auto& entry : entries) {
        long writer = 0;
        if (!FileUtils::isTemporaryOf(entry.path().filename().string(), name, &writer)) continue;
        // Signal 0 delivers nothing and only tests for existence. Only ESRCH proves the process
        // gone; EPERM means it lives under another user. This process's own files are spared,
        // since another thread may be writing one.
        const bool gone = writer == 0 || (writer != long(::getpid()) &&
                                          ::kill(pid_t(writer), 0) != 0 && errno == ESRCH);
        if (gone) ::unlink(entry.path().c_str());
    }
}

}  // namespace

bool FileUtils::writeFileAtomically(const std::string& path, std::span<const std::uint8_t> data,
                                    std::string* error) {
    // Atomic, so that simultaneous writes from several threads get different names.
    static std::atomic<unsigned long> writes{0};
    removeStaleTemporaries(path);
    const std::string temporary =
        path + "." + std::to_string(::getpid()) + "." + std::to_string(writes++) + ".tmp";
    auto fail = [&](const std::string& what) {
        if (error) *error = what + ": " + std::strerror(errno);
        const int saved = errno;
        ::unlink(temporary.c_str());
        errno = saved;
        return false;
    };
    // O_EXCL refuses a name that already exists rather than writing into that file.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return fail("cannot create '" + temporary + "'");
    std::size_t written = 0;
    // A write may take fewer bytes than asked: if 4096 of 10000 go through, the next pass starts
    // at 4096 with 5904 left. Empty data skips the loop and produces an empty file.
    while (written < data.size()) {
        const ssize_t n = ::write(fd, data.data() + written, data.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = ENOSPC;  // a write that moves nothing would loop for ever
            // close may change errno, which fail still needs for its message.
            const int saved = errno;
            ::close(fd);
            errno = saved;
            return fail("cannot write '" + temporary + "' (" + std::to_string(written) + " of " +
                        std::to_string(data.size()) + " bytes written)");
        }
        written += std::size_t(n);
    }
    // Must come before the rename, or a crash could leave the final name on contents that never
    // reached the disk.
    if (::fsync(fd) != 0) {
        const int saved = errno;
        ::close(fd);
        errno = saved;
        return fail("cannot flush '" + temporary + "' to disk");
    }
    if (::close(fd) != 0) return fail("cannot close '" + temporary + "'");
    // The temporary sits in the same folder, so the rename stays within one directory and replaces
    // the old file in a single step.
    if (::rename(temporary.c_str(), path.c_str()) != 0)
        return fail("cannot rename '" + temporary + "' to '" + path + "'");
    // The rename on disk too, as far as the folder lets itself be flushed; the new file is in
    // place whatever this says.
    const std::string folder = std::filesystem::path(path).parent_path().string();
    if (const int dir =
            ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

bool FileUtils::fileExists(const std::string& path) {
    struct stat info {};
    // stat follows symbolic links, so a link to a regular file counts; folders and devices do not.
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace engine
