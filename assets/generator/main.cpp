// Writes every picture and sound the game loads into one folder:
//   brisquel_asset_generator <folder>
// The names come only from the asset catalog, the level records and the chooser's preview
// patterns. The output is the same, byte for byte, on every run.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "assets/catalog.h"
#include "assets/generator/pictures.h"
#include "assets/generator/sound.h"
#include "assets/generator/text.h"
#include "engine/backend/png_encoder.h"
#include "level/level_record.h"

namespace fs = std::filesystem;

namespace {

// Png keeps the alpha channel, while OpaquePng and Jpeg both start from an opaque surface. Jpeg
// goes through SDL_image and the two PNG kinds through the engine's own encoder.
enum class Format { Png, OpaquePng, Jpeg };

bool saveBytes(const std::vector<std::uint8_t>& bytes, const fs::path& path);

// Returns false after any failure, so that a job can pass the result straight on. The surface from
// toSurface belongs to this method, and each path past the null check frees it exactly once.
bool savePicture(const gen::Canvas& canvas, const fs::path& path, Format format) {
    SDL_Surface* surface = canvas.toSurface(format != Format::Png);
    if (!surface) {
        std::fprintf(stderr, "asset generator: no surface for %s: %s\n", path.c_str(), SDL_GetError());
        return false;
    }
    if (format == Format::Jpeg) {
        const int rc = IMG_SaveJPG(surface, path.c_str(), 90);
        SDL_FreeSurface(surface);
        if (rc != 0) std::fprintf(stderr, "asset generator: cannot write %s: %s\n", path.c_str(), IMG_GetError());
        return rc == 0;
    }
    // Written as the game writes its screenshot, at zlib's usual level: the start-up waits for
    // the splash picture's decoding, which takes half as long unfiltered.
    static_assert(SDL_PIXELFORMAT_ARGB8888 == SDL_PIXELFORMAT_BGRA32, "the canvas's pixels read as BGRA bytes");
    std::vector<std::uint8_t> png;
    std::string error;
    // The encoder reads the surface's own rows, pitch included, so the surface may be freed only
    // after this call. The source rows are four-byte pixels in both cases; the format argument
    // decides whether alpha is kept.
    const bool encoded = engine::encodePngRows(surface->pixels, surface->pitch, surface->w, surface->h,
                                               format == Format::Png ? engine::PngPixels::Bgra : engine::PngPixels::Rgb,
                                               6, png, error);
    SDL_FreeSurface(surface);
    if (!encoded) {
        std::fprintf(stderr, "asset generator: cannot encode %s: %s\n", path.c_str(), error.c_str());
        return false;
    }
    return saveBytes(png, path);
}

// An empty buffer counts as a failure and is turned away before fopen, so it neither creates an
// empty file nor truncates an existing one.
bool saveBytes(const std::vector<std::uint8_t>& bytes, const fs::path& path) {
    if (bytes.empty()) return false;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::fprintf(stderr, "asset generator: cannot write %s\n", path.c_str());
        return false;
    }
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose writes out whatever is still buffered, so a full disk may show only here. It stands
    // first in the condition so that the file is closed even when fwrite fell short.
    if (std::fclose(f) != 0 || !ok) {
        std::fprintf(stderr, "asset generator: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

// One unit of work for a thread, writing one or more files; `run` returns false when any of them
// failed.
struct Job {
    std::function<bool()> run;
};

// Used in two phases: one thread claims names and adds jobs, then runAll works through them.
// Nothing here is locked, so claim, add and fail must not be called from within a job. The jobs
// hold a reference to the plan, which must therefore stay in place until runAll returns.
class Plan {
public:
    explicit Plan(fs::path folder) : folder_(std::move(folder)) {}

    // Takes a file name once; a name listed twice is made only from its first entry.
    bool claim(const char* name) {
        // A missing name fails the whole run in the end, but planning goes on, so that one run
        // reports as many faults as it can.
        if (!name || !*name) {
            std::fprintf(stderr, "asset generator: an entry has no file name\n");
            failed_ = true;
            return false;
        }
        // A repeated name is reported but does not fail the run. Refusing it also keeps two
        // threads from writing one file at the same time.
        if (!names_.insert(name).second) {
            std::fprintf(stderr, "asset generator: %s is listed twice; made once\n", name);
            return false;
        }
        return true;
    }
    fs::path path(const std::string& name) const { return folder_ / name; }
    void add(std::function<bool()> run) { jobs_.push_back({std::move(run)}); }
    void fail() { failed_ = true; }
    // Counts claimed names, not written files. The two agree after a successful run, since each
    // claimed name then has a job that returned true.
    std::size_t fileCount() const { return names_.size(); }

    // Runs each job once and returns true only if planning and all the jobs succeeded. A failed
    // job does not stop the others.
    bool runAll() {
        std::atomic<std::size_t> nextJob{0};
        std::atomic<bool> ok{!failed_};
        auto worker = [&] {
            // fetch_add hands each index to a single worker. The counter ends beyond jobs_.size(),
            // since each worker stops on an index past the end.
            for (std::size_t i; (i = nextJob.fetch_add(1)) < jobs_.size();)
                if (!jobs_[i].run()) ok = false;
        };
        // hardware_concurrency may return 0 when the count is unknown; the clamp then gives 1, and
        // the calling thread does all the work.
        const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 16u);
        std::vector<std::thread> pool;
        // Counts from 1 because the calling thread is a worker too: with 8 threads, 7 are started
        // here.
        for (unsigned t = 1; t < threads; ++t) pool.emplace_back(worker);
        worker();
        // The workers use `nextJob` and `ok` by reference, so they must all end before these
        // locals go.
        for (std::thread& t : pool) t.join();
        return ok;
    }

private:
    fs::path folder_;
    std::set<std::string> names_;
    std::vector<Job> jobs_;
    bool failed_ = false;
};

void planSounds(Plan& plan) {
    for (const assets::Sound* sound : assets::sounds()) {
        if (!plan.claim(sound->file)) continue;
        // Copies the pointer, as the loop variable is gone when the job runs; the sound it points
        // to must still be there then.
        plan.add([&plan, sound] {
            const std::vector<float> samples = gen::synthesise(sound->tune, sound->seconds);
            return saveBytes(gen::encodeMp3(samples, sound->file), plan.path(sound->file));
        });
    }
}

void planLevels(Plan& plan) {
    for (int n = 1; n <= kLevelCount; ++n) {
        const LevelRecord* record = findLevelRecord(n);
        if (!record || record->levelNumber != n) {
            std::fprintf(stderr, "asset generator: no record for level %d\n", n);
            plan.fail();
            continue;
        }
        // The scene and its preview in one job: the preview is the scene shrunk.
        const std::string preview = assets::chooser::previewFile(stageOfLevel(n), levelInStage(n));
        const bool scene = plan.claim(record->backgroundImage);
        // An empty preview name is tested before claim, which would otherwise fail the run over
        // it.
        const bool small = !preview.empty() && plan.claim(preview.c_str());
        if (scene || small) {
            // `preview` is copied because it ends with this pass of the loop, while the job runs
            // later.
            plan.add([&plan, record, preview, scene, small] {
                gen::Canvas picture = gen::drawLevelScene(*record);
                bool ok = true;
                if (small) {
                    // The preview is taken before labelLevelScene changes the picture, so the
                    // label does not appear in it.
                    const gen::Canvas shrunk = gen::drawPreview(picture, record->levelNumber,
                                                                assets::chooser::previewWidth,
                                                                assets::chooser::previewHeight);
                    // The save stands before `ok` in the condition, here and below, so that a
                    // failed preview does not keep the scene from being written.
                    ok = savePicture(shrunk, plan.path(preview), Format::OpaquePng) && ok;
                }
                if (scene) {
                    gen::labelLevelScene(picture, record->levelNumber);
                    ok = savePicture(picture, plan.path(record->backgroundImage), Format::Jpeg) && ok;
                }
                return ok;
            });
        }
        for (const HiddenObjectRecord& object : record->hiddenObjects) {
            if (!plan.claim(object.objectImage)) continue;
            // `object` refers into the record's own list, so the record must outlive the job, not
            // just this loop.
            plan.add([&plan, record, &object] {
                const std::optional<gen::Canvas> picture = gen::drawObject(object.objectImage, record->levelNumber);
                return picture && savePicture(*picture, plan.path(object.objectImage), Format::Png);
            });
        }
    }
}

void planScreenPictures(Plan& plan) {
    for (const assets::Picture* picture : assets::screenPictures()) {
        if (!plan.claim(picture->file)) continue;
        if (picture->width <= 0 || picture->height <= 0) {
            std::fprintf(stderr, "asset generator: %s has no size (%d x %d)\n", picture->file, picture->width,
                         picture->height);
            plan.fail();
            continue;
        }
        plan.add([&plan, picture] {
            return savePicture(gen::drawScreenPicture(*picture), plan.path(picture->file),
                               gen::isOpaque(picture->look) ? Format::OpaquePng : Format::Png);
        });
    }
}

}  // namespace

// Exit codes: 0 when all is written, 1 for a failure, 2 for a wrong command line.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <asset folder>\n", argv[0]);
        return 2;
    }
    const auto started = std::chrono::steady_clock::now();
    const fs::path folder = argv[1];
    std::error_code error;
    // A folder that already exists is no error, so a second run writes over the first one's files.
    fs::create_directories(folder, error);
    if (error) {
        std::fprintf(stderr, "asset generator: cannot make the folder %s: %s\n", folder.c_str(),
                     error.message().c_str());
        return 1;
    }
    if ((IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG) & (IMG_INIT_PNG | IMG_INIT_JPG)) != (IMG_INIT_PNG | IMG_INIT_JPG)) {
        std::fprintf(stderr, "asset generator: SDL_image lacks PNG or JPEG: %s\n", IMG_GetError());
        return 1;
    }
    if (!gen::startText()) return 1;

    // The longest jobs first, so that the threads finish together.
    Plan plan(folder);
    // The order also settles duplicate names across the three groups: a sound's claim comes before
    // a level picture's, and that before a screen picture's.
    planSounds(plan);
    planLevels(plan);
    planScreenPictures(plan);
    const bool ok = plan.runAll();

    // Only after runAll has joined its threads, so that no job can still be using the text code.
    gen::stopText();
    IMG_Quit();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    if (!ok) {
        std::fprintf(stderr, "asset generator: failed; see the lines above\n");
        return 1;
    }
    std::printf("asset generator: %zu files in %s (%.1f s)\n", plan.fileCount(), folder.c_str(), seconds);
    return 0;
}
