// What the copy of step 7 costs at the least on this file system beside
// cp: the bare system calls each issues per file, with no program around
// them, cp -a's and cp -r's as strace shows them, the step's as it issues
// them now and before its calls were cut. Each sequence copies the same
// tree into a fresh folder; they take turns, and the median of the rounds
// counts, as a ratio to cp -a's.
//
//   bench_copy_floor [--rounds N] [--folders 50] [--files 60] [--kb 32]
//
// Runs in a fresh folder in the temporary folder and removes it.
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Shape {
  int folders = 50;
  int files = 60;
  size_t kilobytes = 32;
};

void CopyBytes(int from, int to) {
  while (::copy_file_range(from, nullptr, to, nullptr, size_t{1} << 30, 0) > 0) {
  }
}

enum Sequence {
  kCpA,         // cp -a's own calls, as strace shows them
  kCpR,         // cp -r's
  kStepBefore,  // the step's calls before they were cut
  kStep,        // the step's calls now
  kSequences
};

const char* const kNames[kSequences] = {
    "cp -a's own sequence (17 calls)",
    "cp -r's own sequence (11 calls)",
    "step 7's former sequence (15 calls)",
    "step 7's sequence (11 calls)",
};

// One file copied by `sequence` from `sourceFile` to `target` in `folder`.
void CopyOne(Sequence sequence, const std::string& sourceFile, const std::string& folder,
             const std::string& target) {
  struct stat st;
  struct stat looked;
  char buffer[256];
  ::lstat(sourceFile.c_str(), &st);
  if (sequence == kCpA) {
    // cp -a (coreutils 9) sets the mode as an access ACL: fchmod stands
    // for that last fsetxattr.
    int in = ::open(sourceFile.c_str(), O_RDONLY | O_NOFOLLOW);
    ::fstat(in, &looked);
    int out = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    ::ioctl(out, FICLONE, in);
    ::fstat(out, &looked);
    ::posix_fadvise(in, 0, 0, POSIX_FADV_SEQUENTIAL);
    CopyBytes(in, out);
    const timespec times[2] = {st.st_atim, st.st_mtim};
    ::futimens(out, times);
    ::flistxattr(in, nullptr, 0);
    ::flistxattr(in, buffer, 0);
    ::fgetxattr(in, "system.posix_acl_access", buffer, sizeof buffer);
    ::fstat(in, &looked);
    ::fchmod(out, st.st_mode & 07777);
    ::close(out);
    ::close(in);
    return;
  }
  if (sequence == kCpR) {
    int in = ::open(sourceFile.c_str(), O_RDONLY | O_NOFOLLOW);
    ::fstat(in, &looked);
    int out = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    ::ioctl(out, FICLONE, in);
    ::fstat(out, &looked);
    ::posix_fadvise(in, 0, 0, POSIX_FADV_SEQUENTIAL);
    CopyBytes(in, out);
    ::close(out);
    ::close(in);
    return;
  }
  // The step: the new name's folder looked at (a watched folder answers for
  // the name), the file written unnamed, mode, times and attributes kept,
  // then linked to its name whole.
  if (sequence == kStepBefore) ::lstat(target.c_str(), &looked);
  ::lstat(folder.c_str(), &looked);
  int in = ::open(sourceFile.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  const mode_t mode = sequence == kStep ? st.st_mode & 0777 : 0600;
  int out = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
  CopyBytes(in, out);
  ::fgetxattr(in, "user.DOSATTRIB", buffer, sizeof buffer);
  if (sequence == kStepBefore) ::fchmod(out, st.st_mode & 07777);
  const timespec times[2] = {st.st_atim, st.st_mtim};
  ::futimens(out, times);
  int linked = out;
  if (sequence == kStepBefore) {
    linked = ::dup(out);
    ::close(out);
  }
  const std::string self = "/proc/self/fd/" + std::to_string(linked);
  ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, target.c_str(), AT_SYMLINK_FOLLOW);
  ::close(linked);
  ::close(in);
}

double Run(Sequence sequence, const fs::path& source, const fs::path& destination,
           const Shape& shape) {
  std::error_code ignored;
  fs::remove_all(destination, ignored);
  ::sync();
  const auto start = std::chrono::steady_clock::now();
  for (int f = 0; f < shape.folders; ++f) {
    const std::string from = (source / ("F" + std::to_string(f))).string();
    const std::string to = (destination / ("F" + std::to_string(f))).string();
    ::mkdir(destination.c_str(), 0755);
    ::mkdir(to.c_str(), 0755);
    for (int i = 0; i < shape.files; ++i) {
      const std::string name = "/file" + std::to_string(i) + ".htm";
      CopyOne(sequence, from + name, to, to + name);
    }
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  Shape shape;
  int rounds = 9;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string arg = argv[i];
    const int value = std::atoi(argv[i + 1]);
    if (value <= 0) {
      std::fprintf(stderr, "%s: %s needs a positive number\n", argv[0], argv[i]);
      return 2;
    }
    if (arg == "--rounds") {
      rounds = value;
    } else if (arg == "--folders") {
      shape.folders = value;
    } else if (arg == "--files") {
      shape.files = value;
    } else if (arg == "--kb") {
      shape.kilobytes = static_cast<size_t>(value);
    } else {
      std::fprintf(stderr, "usage: %s [--rounds N] [--folders 50] [--files 60] [--kb 32]\n",
                   argv[0]);
      return 2;
    }
  }
  const fs::path work = fs::temp_directory_path() / ("velmora-floor-" + std::to_string(::getpid()));
  const fs::path source = work / "source";
  const fs::path destination = work / "destination";
  const std::string bytes(shape.kilobytes * 1024, 'x');
  for (int f = 0; f < shape.folders; ++f) {
    const fs::path folder = source / ("F" + std::to_string(f));
    fs::create_directories(folder);
    for (int i = 0; i < shape.files; ++i) {
      const std::string file = (folder / ("file" + std::to_string(i) + ".htm")).string();
      int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
      if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
        std::fprintf(stderr, "cannot write %s\n", file.c_str());
        return 1;
      }
      ::close(fd);
    }
  }

  std::vector<std::vector<double>> times(kSequences);
  for (int round = 0; round < rounds; ++round) {
    for (int s = 0; s < kSequences; ++s) {
      const auto sequence = static_cast<Sequence>((s + round) % kSequences);
      times[sequence].push_back(Run(sequence, source, destination, shape));
    }
  }
  auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  };
  std::printf("%d files of %zu KB in %d folders, median of %d rounds\n",
              shape.folders * shape.files, shape.kilobytes, shape.folders, rounds);
  const double cp = median(times[kCpA]);
  for (int s = 0; s < kSequences; ++s) {
    const double t = median(times[s]);
    std::printf("%-36s %7.3f s   ratio %5.2f\n", kNames[s], t, t / cp);
  }
  std::error_code ignored;
  fs::remove_all(work, ignored);
  return 0;
}
