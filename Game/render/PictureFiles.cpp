#include "render/PictureFiles.hpp"

#include <IL/il.h>

#include <algorithm>
#include <cstddef>

namespace {

// Decoded pictures waiting to be taken: enough to keep the decoding ahead of
// the uploads, few enough that the full-window pictures do not pile up.
constexpr int maxReadyPictures = 1;

// The image library keeps one bound image for the whole process.
std::mutex& imageLibraryMutex()
{
    static std::mutex mutex;
    return mutex;
}

PictureReadAhead* runningReadAhead = nullptr;

} // namespace

DecodedPicture decodePicture(const std::string& path, int channels, bool bottomRowFirst)
{
    std::lock_guard<std::mutex> lock(imageLibraryMutex());
    ilInit();
    ILuint image = 0;
    ilGenImages(1, &image);
    ilBindImage(image);
    ilEnable(IL_ORIGIN_SET);
    ilOriginFunc(bottomRowFirst ? IL_ORIGIN_LOWER_LEFT : IL_ORIGIN_UPPER_LEFT);

    DecodedPicture picture;
    if (ilLoadImage(path.c_str()) && ilConvertImage(channels == 4 ? IL_RGBA : IL_RGB, IL_UNSIGNED_BYTE)) {
        picture.loaded = true;
        picture.width = ilGetInteger(IL_IMAGE_WIDTH);
        picture.height = ilGetInteger(IL_IMAGE_HEIGHT);
        const ILubyte* data = ilGetData();
        picture.pixels.assign(data, data + std::size_t(picture.width) * std::size_t(picture.height) * channels);
    } else {
        // A failed load leaves its error behind; clear it so that it is not
        // blamed on whatever the image library does next.
        ilGetError();
    }
    ilDeleteImages(1, &image);
    return picture;
}

DecodedPicture decodePicture(const std::string& path)
{
    // The GL expects the bottom row first.
    return decodePicture(path, 4, true);
}

PictureReadAhead::PictureReadAhead(const std::vector<std::string>& paths)
{
    for (const std::string& path : paths)
        jobs.push_back(Job{path, JobState::Queued, {}});
    runningReadAhead = this;
    worker = std::thread(&PictureReadAhead::decodeInOrder, this);
}

PictureReadAhead::~PictureReadAhead()
{
    stop();
    runningReadAhead = nullptr;
}

void PictureReadAhead::stop()
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        stopping = true;
    }
    changed.notify_all();
    if (worker.joinable())
        worker.join();
}

DecodedPicture PictureReadAhead::take(const std::string& path)
{
    std::unique_lock<std::mutex> lock(mutex);
    auto job = std::find_if(jobs.begin(), jobs.end(),
                            [&](const Job& j) { return j.path == path && j.state != JobState::Taken; });
    if (job == jobs.end() || job->state == JobState::Queued) {
        // Decoding it here is sooner than waiting for the thread to reach it.
        if (job != jobs.end())
            job->state = JobState::Taken;
        lock.unlock();
        return decodePicture(path);
    }
    changed.wait(lock, [&] { return job->state == JobState::Ready; });
    job->state = JobState::Taken;
    DecodedPicture picture = std::move(job->picture);
    lock.unlock();
    changed.notify_all();
    return picture;
}

void PictureReadAhead::decodeInOrder()
{
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
        changed.wait(lock, [&] {
            return stopping || nextQueuedJob() == nullptr || readyCount() < maxReadyPictures;
        });
        Job* job = stopping ? nullptr : nextQueuedJob();
        if (job == nullptr)
            return;
        job->state = JobState::Decoding;
        lock.unlock();
        DecodedPicture picture = decodePicture(job->path);
        lock.lock();
        job->picture = std::move(picture);
        job->state = JobState::Ready;
        changed.notify_all();
    }
}

PictureReadAhead::Job* PictureReadAhead::nextQueuedJob()
{
    auto job = std::find_if(jobs.begin(), jobs.end(), [](const Job& j) { return j.state == JobState::Queued; });
    return job == jobs.end() ? nullptr : &*job;
}

int PictureReadAhead::readyCount() const
{
    return int(std::count_if(jobs.begin(), jobs.end(), [](const Job& j) { return j.state == JobState::Ready; }));
}

DecodedPicture takePicture(const std::string& path)
{
    return runningReadAhead != nullptr ? runningReadAhead->take(path) : decodePicture(path);
}

void stopPictureReadAhead()
{
    if (runningReadAhead != nullptr)
        runningReadAhead->stop();
}
