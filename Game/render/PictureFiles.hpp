#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// One picture file decoded to 8-bit RGBA rows, bottom row first, as the GL
// takes them. `loaded` is false when the file could not be read or decoded.
struct DecodedPicture {
    bool loaded = false;
    int width = 0;
    int height = 0;
    std::vector<unsigned char> pixels;
};

// Reads and decodes one picture file now into 8-bit rows of `channels` (3 for
// RGB, 4 for RGBA), bottom or top row first. Callable from any thread: the
// image library serves one thread at a time.
DecodedPicture decodePicture(const std::string& path, int channels, bool bottomRowFirst);
// The same as the GL takes it: RGBA, bottom row first.
DecodedPicture decodePicture(const std::string& path);

// Decodes a list of picture files, in list order, on a thread of its own, so
// that the decoding of the pictures the start needs overlaps the window's
// creation and the GL work of the loads before them. At most a few decoded
// pictures wait to be taken at any time. While one exists, takePicture hands
// each listed file's picture to the first load that asks for it.
class PictureReadAhead {
public:
    explicit PictureReadAhead(const std::vector<std::string>& paths);
    ~PictureReadAhead();
    PictureReadAhead(const PictureReadAhead&) = delete;
    PictureReadAhead& operator=(const PictureReadAhead&) = delete;

    // The picture of a listed file, waiting for it while it is being decoded;
    // a listed file that the thread has not reached yet, or a file not
    // listed, is decoded by the caller.
    DecodedPicture take(const std::string& path);
    // Lets the picture in hand finish and ends the thread; later takes decode
    // for themselves.
    void stop();

private:
    enum class JobState { Queued, Decoding, Ready, Taken };
    struct Job {
        std::string path;
        JobState state = JobState::Queued;
        DecodedPicture picture;
    };

    void decodeInOrder();
    Job* nextQueuedJob();
    int readyCount() const;

    std::vector<Job> jobs;
    bool stopping = false;
    std::mutex mutex;
    std::condition_variable changed;
    std::thread worker;
};

// The decoded picture of `path`: from the running read-ahead when there is
// one, else decoded now.
DecodedPicture takePicture(const std::string& path);

// Stops the running read-ahead, if any: a start that ends the process early
// must not leave the thread decoding while the process tears down.
void stopPictureReadAhead();
