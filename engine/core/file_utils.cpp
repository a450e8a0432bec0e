#include "engine/core/file_utils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/core/log.h"

namespace engine {

namespace {

std::string withSlash(std::string folder) {
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

std::string defaultResourceRoot() {
    if (const char* env = std::getenv("BRISQUEL_ASSET_DIR"); env && *env) return env;
    std::error_code error;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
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
    const std::string root = resourceRoot_.empty() ? withSlash(defaultResourceRoot()) : resourceRoot_;
    return root + name;
}

void FileUtils::setWritablePath(std::string folder) { writablePath_ = withSlash(std::move(folder)); }

std::string FileUtils::getWritablePath() {
    if (writablePath_.empty()) writablePath_ = withSlash(defaultWritablePath());
    std::error_code error;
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
    std::vector<std::uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        if (error) *error = "read error";
        return std::nullopt;
    }
    return data;
}

bool FileUtils::writeFileAtomically(const std::string& path, std::span<const std::uint8_t> data,
                                    std::string* error) {
    const std::string temporary = path + ".tmp";
    auto fail = [&](const char* what) {
        if (error) *error = std::string(what) + ": " + std::strerror(errno);
        ::unlink(temporary.c_str());
        return false;
    };
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        if (error) *error = std::string("cannot create '") + temporary + "': " + std::strerror(errno);
        return false;
    }
    std::size_t written = 0;
    while (written < data.size()) {
        const ssize_t n = ::write(fd, data.data() + written, data.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            return fail("write");
        }
        written += std::size_t(n);
    }
    if (::fsync(fd) != 0) {
        ::close(fd);
        return fail("fsync");
    }
    if (::close(fd) != 0) return fail("close");
    if (::rename(temporary.c_str(), path.c_str()) != 0) return fail("rename");
    return true;
}

bool FileUtils::fileExists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace engine
