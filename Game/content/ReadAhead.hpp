#pragma once

#include "content/ContentReader.hpp"

#include <condition_variable>
#include <cstddef>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A file the start loads: a picture to decode, or a model file to import.
struct StartFile {
    enum Kind { Picture, Model };
    Kind kind;
    std::string path;
};

// Reads the start's files in the order the start loads them on a thread of
// its own, so that decoding pictures and importing models overlap the GL
// work of the loads before them. An imported
// model's material pictures are decoded right after it. Decoded pictures
// wait to be taken up to a memory budget. Handed to the start's loads, it
// gives each listed file's result to the first load that asks for it.
class ReadAhead : public ContentReader {
public:
    explicit ReadAhead(const std::vector<StartFile>& files);
    ~ReadAhead() override;
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    // The picture of a listed file, waiting for it while it is being decoded;
    // a listed file that the thread has not reached yet, or a file not
    // listed, is decoded by the caller.
    DecodedPicture takePicture(const std::string& path) override;
    // The imported scene of a listed model file when the thread has it (see
    // takeImportedModel); any other file is imported here, on the caller's
    // thread.
    std::unique_ptr<Assimp::Importer> importModel(const std::string& path) override;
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
