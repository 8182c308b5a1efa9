#include "content/ReadAhead.hpp"

#include "content/ModelImport.hpp"

#include <algorithm>

namespace {

// Decoded pictures waiting to be taken: a full-window picture and a font or
// two sky faces, enough to keep the decoding ahead of the uploads. More would
// only raise the start's memory peak, which comes while the sky loads.
constexpr std::size_t maxReadyBytes = std::size_t(12) << 20;

} // namespace

ReadAhead::ReadAhead(const std::vector<StartFile>& files)
{
    for (const StartFile& file : files)
        jobs.push_back(Job{file, JobState::Queued, {}, nullptr});
    worker = std::thread(&ReadAhead::readInOrder, this);
}

ReadAhead::~ReadAhead()
{
    stop();
}

void ReadAhead::waitUntilIdle()
{
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait(lock, [&] {
        const bool working = std::any_of(jobs.begin(), jobs.end(),
                                         [](const Job& j) { return j.state == JobState::Working; });
        return stopping || (!working && (nextQueuedJob() == jobs.end() || !underBudget()));
    });
}

void ReadAhead::stop()
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        stopping = true;
    }
    changed.notify_all();
    if (worker.joinable())
        worker.join();
}

DecodedPicture ReadAhead::takePicture(const std::string& path)
{
    std::unique_lock<std::mutex> lock(mutex);
    const JobList::iterator job = readyJob(StartFile::Picture, path, lock);
    if (job == jobs.end()) {
        lock.unlock();
        return decodePicture(path);
    }
    DecodedPicture picture = std::move(job->picture);
    lock.unlock();
    changed.notify_all();
    return picture;
}

std::unique_ptr<Assimp::Importer> ReadAhead::takeImportedModel(const std::string& path)
{
    std::unique_lock<std::mutex> lock(mutex);
    const JobList::iterator job = readyJob(StartFile::Model, path, lock);
    return job == jobs.end() ? nullptr : std::move(job->model);
}

std::unique_ptr<Assimp::Importer> ReadAhead::importModel(const std::string& path)
{
    std::unique_ptr<Assimp::Importer> imported = takeImportedModel(path);
    return imported != nullptr ? std::move(imported) : importModelFile(path);
}

ReadAhead::JobList::iterator ReadAhead::readyJob(StartFile::Kind kind, const std::string& path,
                                                 std::unique_lock<std::mutex>& lock)
{
    const auto job = std::find_if(jobs.begin(), jobs.end(), [&](const Job& j) {
        return j.file.kind == kind && j.file.path == path && j.state != JobState::Taken;
    });
    if (job == jobs.end())
        return job;
    if (job->state == JobState::Queued) {
        // Reading it here is sooner than waiting for the thread to reach it.
        job->state = JobState::Taken;
        return jobs.end();
    }
    changed.wait(lock, [&] { return job->state == JobState::Ready; });
    job->state = JobState::Taken;
    return job;
}

void ReadAhead::readInOrder()
{
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
        changed.wait(lock, [&] { return stopping || nextQueuedJob() == jobs.end() || underBudget(); });
        const JobList::iterator job = stopping ? jobs.end() : nextQueuedJob();
        if (job == jobs.end())
            return;
        job->state = JobState::Working;
        lock.unlock();
        readFile(job);
        lock.lock();
        job->state = JobState::Ready;
        if (job->file.kind == StartFile::Model && job->model != nullptr) {
            // The model's pictures are what its load asks for next.
            auto next = std::next(job);
            for (const std::string& picture : materialPicturePaths(job->model->GetScene()))
                jobs.insert(next, Job{{StartFile::Picture, picture}, JobState::Queued, {}, nullptr});
        }
        changed.notify_all();
    }
}

// Called without the lock: only this thread touches a job while it works on it.
void ReadAhead::readFile(JobList::iterator job)
{
    if (job->file.kind == StartFile::Picture) {
        job->picture = decodePicture(job->file.path);
        return;
    }
    // A file that does not import is left to its load, which reports why in
    // the order of the loads.
    std::unique_ptr<Assimp::Importer> importer = importModelFile(job->file.path, ManifestReport::Quiet);
    if (importer->GetScene() != nullptr)
        job->model = std::move(importer);
}

ReadAhead::JobList::iterator ReadAhead::nextQueuedJob()
{
    return std::find_if(jobs.begin(), jobs.end(), [](const Job& j) { return j.state == JobState::Queued; });
}

bool ReadAhead::underBudget() const
{
    std::size_t readyBytes = 0;
    for (const Job& job : jobs) {
        if (job.state == JobState::Ready)
            readyBytes += job.picture.pixels.size();
    }
    return readyBytes < maxReadyBytes;
}
