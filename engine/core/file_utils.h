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
    // Writes a sibling temporary file, flushes it to disk and renames it over `path`, so that a
    // reader sees either the old file or the whole new one.
    static bool writeFileAtomically(const std::string& path, std::span<const std::uint8_t> data,
                                    std::string* error = nullptr);
    static bool fileExists(const std::string& path);

private:
    std::string resourceRoot_;
    std::string writablePath_;
};

}  // namespace engine
