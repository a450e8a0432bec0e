#pragma once
// Where the game's files live: the resource folder that holds the assets beside the library,
// and the writable folder that outlives the process (settings, screenshots).
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine {

class FileUtils {
public:
    static FileUtils& instance();

    // The folder of the assets. Default: $BRISQUEL_ASSET_DIR, else "assets" beside the running
    // executable.
    void setResourceRoot(std::string folder);
    const std::string& getResourceRoot() const { return resourceRoot_; }
    // The full path of an asset, from its bare file name.
    std::string fullPathForFilename(const std::string& name) const;

    // The writable folder, always ending in '/'. Default: $BRISQUEL_WRITABLE_PATH, else
    // $XDG_DATA_HOME/brisquel/, else ~/.local/share/brisquel/. Created on first use.
    void setWritablePath(std::string folder);
    std::string getWritablePath();

    static std::optional<std::vector<std::uint8_t>> readFile(const std::string& path,
                                                            std::string* error = nullptr);
    // Writes `data` to a temporary file beside `path`, flushes it to disk and renames it over
    // `path`, so that a reader sees either the old file or the whole new one. Every step is
    // checked: on any failure (a full disk, a short write) the old file stays as it was, the
    // temporary is removed, and `error` names the file and the reason. The temporary's name is
    // this process's and this write's own ("<path>.<pid>.<n>.tmp"), so that two games sharing
    // the folder never write into each other's; temporaries that killed writers left beside
    // `path` are removed on the way.
    static bool writeFileAtomically(const std::string& path, std::span<const std::uint8_t> data,
                                    std::string* error = nullptr);
    // Whether `name` (a file name, no folder) is a temporary of writeFileAtomically for the file
    // named `target`, and the process that wrote it.
    static bool isTemporaryOf(const std::string& name, const std::string& target,
                              long* writer = nullptr);
    static bool fileExists(const std::string& path);

private:
    std::string resourceRoot_;
    std::string writablePath_;
};

}  // namespace engine
