/*
 * Decodes wished-for pictures on one worker thread and hands them to the caller that takes them.
 * wish() fills a map by name and a queue, run() works through the queue, and take() removes a job,
 * then waits for it or decodes it itself. mutex_ guards the map, the queue and the job states, but
 * is released during decoding. Jobs are shared pointers, so one that leaves the map stays alive
 * for whoever still works on it.
 */
#include "engine/scene/picture_prefetcher.h"

#include <algorithm>
#include <set>
#include <utility>

#include "engine/backend/image_io.h"

namespace engine {

PicturePrefetcher::~PicturePrefetcher() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        for (auto& [name, job] : jobs_) {
            // The worker fills this job's surface without the lock, so freeing is left to it;
            // join() below waits for that.
            if (job->state == Job::State::Decoding) job->dropped = true;
            else freeJob(*job);
        }
        jobs_.clear();
        queue_.clear();
    }
    work_.notify_all();
    if (worker_.joinable()) worker_.join();
}

void PicturePrefetcher::freeJob(Job& job) {
    if (job.surface) SDL_FreeSurface(job.surface);
    job.surface = nullptr;
}

void PicturePrefetcher::wish(const std::vector<Request>& requests,
                             std::vector<std::uint32_t> textureFormats) {
    std::set<std::string> wanted;
    for (const Request& request : requests) wanted.insert(request.name);
    bool added = false;
    {
        std::lock_guard lock(mutex_);
        for (auto it = jobs_.begin(); it != jobs_.end();) {
            Job& job = *it->second;
            if (wanted.count(it->first)) {
                ++it;
                continue;
            }
            if (job.state == Job::State::Decoding) job.dropped = true;  // the worker frees it
            else freeJob(job);
            if (job.state == Job::State::Queued)
                queue_.erase(std::find(queue_.begin(), queue_.end(), it->second));
            it = jobs_.erase(it);
        }
        for (const Request& request : requests) {
            // Skips names already held from the last wish, and a name that occurs twice in this
            // one.
            if (jobs_.count(request.name)) continue;
            auto job = std::make_shared<Job>();
            job->name = request.name;
            job->path = request.path;
            jobs_.emplace(request.name, job);
            queue_.push_back(job);
            added = true;
        }
        // An empty list, as clear() passes, leaves the known formats in force.
        if (!textureFormats.empty()) formats_ = std::move(textureFormats);
        // The thread starts with the first new job and is kept for later wishes.
        if (added && !worker_.joinable()) worker_ = std::thread([this] { run(); });
    }
    if (added) work_.notify_one();
}

bool PicturePrefetcher::take(const std::string& name, const std::string& path,
                             SDL_Surface*& surface, std::string& error) {
    std::unique_lock lock(mutex_);
    const auto it = jobs_.find(name);
    if (it == jobs_.end()) return false;
    const std::shared_ptr<Job> job = it->second;
    jobs_.erase(it);
    if (job->path != path) {
        // Wished for from another folder: not the picture asked for now.
        if (job->state == Job::State::Decoding) job->dropped = true;
        else freeJob(*job);
        if (job->state == Job::State::Queued) queue_.erase(std::find(queue_.begin(), queue_.end(), job));
        return false;
    }
    if (job->state == Job::State::Queued) {
        // Out of the queue, the job is out of the worker's reach and can be decoded here unlocked.
        // The formats are copied first because a wish may replace them meanwhile.
        queue_.erase(std::find(queue_.begin(), queue_.end(), job));
        const std::vector<std::uint32_t> formats = formats_;
        lock.unlock();
        decode(*job, formats);
    } else {
        // Returns at once for a finished job; otherwise the wait gives up the lock, which the
        // worker needs to report Done.
        done_.wait(lock, [&] { return job->state == Job::State::Done; });
    }
    surface = std::exchange(job->surface, nullptr);
    error = std::move(job->error);
    return true;
}

bool PicturePrefetcher::stillDecoding(const std::string& name, const std::string& path) const {
    std::lock_guard lock(mutex_);
    const auto it = jobs_.find(name);
    return it != jobs_.end() && it->second->path == path && it->second->state != Job::State::Done;
}

std::size_t PicturePrefetcher::pendingCount() const {
    std::lock_guard lock(mutex_);
    return jobs_.size();
}

void PicturePrefetcher::waitUntilDecoded() {
    std::unique_lock lock(mutex_);
    done_.wait(lock, [&] {
        for (const auto& [name, job] : jobs_)
            if (job->state != Job::State::Done) return false;
        return true;
    });
}

void PicturePrefetcher::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        work_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
        if (stopping_) return;
        const std::shared_ptr<Job> job = queue_.front();
        queue_.pop_front();
        // Set under the lock: from here on others mark the job dropped instead of freeing it.
        job->state = Job::State::Decoding;
        const std::vector<std::uint32_t> formats = formats_;
        lock.unlock();
        decode(*job, formats);
        lock.lock();
        job->state = Job::State::Done;
        if (job->dropped) freeJob(*job);
        // Wakes all, since take() and waitUntilDecoded() wait on the same variable for different
        // conditions.
        done_.notify_all();
    }
}

void PicturePrefetcher::decode(Job& job, const std::vector<std::uint32_t>& formats) {
    job.surface = convertForUpload(loadImage(job.path, &job.error), formats);
}

}  // namespace engine
