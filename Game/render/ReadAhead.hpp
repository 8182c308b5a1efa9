#pragma once

#include "render/PictureFiles.hpp"

#include <condition_variable>
#include <cstddef>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Assimp {
class Importer;
}

// A file the start loads: a picture to decode, or a model file to import.
struct StartFile {
    enum Kind { Picture, Model };
    Kind kind;
    std::string path;
};

// Reads the start's files in the order the start loads them on a thread of
// its own, so that decoding pictures and importing models overlap the
// window's creation and the GL work of the loads before them. An imported
// model's material pictures are decoded right after it. Decoded pictures
// wait to be taken up to a memory budget. While one exists, takePicture and
// takeImportedModel hand each listed file's result to the first load that
// asks for it.
class ReadAhead {
public:
    explicit ReadAhead(const std::vector<StartFile>& files);
    ~ReadAhead();
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    // The picture of a listed file, waiting for it while it is being decoded;
    // a listed file that the thread has not reached yet, or a file not
    // listed, is decoded by the caller.
    DecodedPicture takePicture(const std::string& path);
    // The importer holding the scene of a listed model file, waiting for it
    // while it is being imported. Null when the file is not listed, not
    // reached yet or did not import: the caller imports it, and reports
    // what is wrong with it in load order.
    std::unique_ptr<Assimp::Importer> takeImportedModel(const std::string& path);
    // Waits until the thread has read every listed file it may read ahead:
    // all of them, or as many as the memory budget lets wait.
    void waitUntilIdle();
    // Lets the file in hand finish and ends the thread; later takes load for
    // themselves.
    void stop();

private:
    enum class JobState { Queued, Working, Ready, Taken };
    struct Job {
        StartFile file;
        JobState state = JobState::Queued;
        DecodedPicture picture;
        std::unique_ptr<Assimp::Importer> model;
    };
    using JobList = std::list<Job>; // a model's pictures are inserted after it

    void readInOrder();
    void readFile(JobList::iterator job);
    // The job of `path` that is ready or in hand, waiting until it is ready;
    // end() for a file not listed or not reached, which it marks taken.
    JobList::iterator readyJob(StartFile::Kind kind, const std::string& path, std::unique_lock<std::mutex>& lock);
    JobList::iterator nextQueuedJob();
    // The pictures waiting to be taken leave room for one more.
    bool underBudget() const;

    JobList jobs;
    bool stopping = false;
    std::mutex mutex;
    std::condition_variable changed;
    std::thread worker;
};

// The decoded picture of `path`: from the running read-ahead when there is
// one, else decoded now.
DecodedPicture takePicture(const std::string& path);
// The importer that read `path` on the running read-ahead, or null when the
// caller must import the file itself.
std::unique_ptr<Assimp::Importer> takeImportedModel(const std::string& path);

// Stops the running read-ahead, if any: a start that ends the process early
// must not leave the thread reading while the process tears down.
void stopReadAhead();
