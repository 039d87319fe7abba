#pragma once
// Makes a file or folder unwritable for the length of a test. As root, permission bits do not stop
// writes, so there the file is marked immutable instead; when neither works, ok() is false.
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

class ReadOnlyPath {
public:
    explicit ReadOnlyPath(std::string path) : path_(std::move(path)) {
        struct stat st{};
        if (::stat(path_.c_str(), &st) != 0) return;
        mode_ = st.st_mode & 07777;
        if (::geteuid() != 0) {
            chmodded_ = ::chmod(path_.c_str(), mode_ & ~0222) == 0;
        } else {
            immutable_ = setFlag(true);
        }
        ok_ = (chmodded_ || immutable_) && ::access(path_.c_str(), W_OK) != 0;
    }
    ~ReadOnlyPath() {
        if (immutable_) setFlag(false);
        if (chmodded_) ::chmod(path_.c_str(), mode_);
    }
    ReadOnlyPath(const ReadOnlyPath&) = delete;
    ReadOnlyPath& operator=(const ReadOnlyPath&) = delete;
    bool ok() const { return ok_; }

private:
    bool setFlag(bool on) {
        int fd = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK);
        if (fd < 0) return false;
        int flags = 0;
        bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (done) {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
        return done;
    }

    std::string path_;
    mode_t mode_ = 0;
    bool chmodded_ = false;
    bool immutable_ = false;
    bool ok_ = false;
};
