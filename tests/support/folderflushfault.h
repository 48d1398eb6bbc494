// A folder that cannot be flushed to disk, for as long as a FolderFlushFault lives: every
// fsync of a folder fails with `err` (a device error, by default), as on a disk that fails
// after a file was renamed into place. Files flush as usual.
//
// The test program's own fsync stands in front of the system's and hands every other call
// on, so this header is included by one source file of a test program only.
#pragma once

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace testing_support {

inline std::atomic<int> folderFlushError{0};

class FolderFlushFault {
 public:
  explicit FolderFlushFault(int err = EIO) { folderFlushError = err; }
  ~FolderFlushFault() { folderFlushError = 0; }
  FolderFlushFault(const FolderFlushFault&) = delete;
  FolderFlushFault& operator=(const FolderFlushFault&) = delete;
};

}  // namespace testing_support

extern "C" int fsync(int fd) {
  using Fsync = int (*)(int);
  static const Fsync system = reinterpret_cast<Fsync>(::dlsym(RTLD_NEXT, "fsync"));
  struct stat st;
  if (const int err = testing_support::folderFlushError.load();
      err != 0 && ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    errno = err;
    return -1;
  }
  return system(fd);
}
