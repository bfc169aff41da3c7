// What the copy of step 7 costs at the least on this file system: the bare
// system calls of each guarantee the copy keeps, added one at a time to the
// sequence cp uses per file, with no program around them. Each sequence
// copies the same tree into a fresh folder; they take turns, and the median
// of the rounds counts.
//
//   bench_copy_floor [--rounds N] [--folders 50] [--files 60] [--kb 32]
//
// Runs in a fresh folder in the temporary folder and removes it.
#include <fcntl.h>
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

void KeepModeAndTimes(int from, int to, const struct stat& source) {
  char attributes[64];
  ::fgetxattr(from, "user.DOSATTRIB", attributes, sizeof attributes);
  const timespec times[2] = {source.st_atim, source.st_mtim};
  ::fchmod(to, source.st_mode & 07777);
  ::futimens(to, times);
}

// Written without a name, then linked to it once whole.
void CopyUnnamed(int from, const std::string& folder, const std::string& target,
                 const struct stat* source) {
  int to = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  CopyBytes(from, to);
  if (source != nullptr) KeepModeAndTimes(from, to, *source);
  const std::string self = "/proc/self/fd/" + std::to_string(to);
  ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, target.c_str(), AT_SYMLINK_FOLLOW);
  ::close(to);
}

enum Sequence {
  kCp,                // lstat, open, create, copy, close
  kDirect,            // + mode, times and attributes, into the final name
  kUnnamed,           // cp's, written unnamed and linked
  kUnnamedKept,       // + mode, times and attributes
  kUnnamedKeptLooks,  // + the two looks of resolving a new name
  kSequences
};

const char* const kNames[kSequences] = {
    "cp's own sequence",
    "+ mode, times, attributes",
    "cp's, unnamed then linked",
    "unnamed + mode, times, attributes",
    "  + two looks to resolve the name",
};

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
      const std::string sourceFile = from + name;
      const std::string target = to + name;
      struct stat st;
      ::lstat(sourceFile.c_str(), &st);
      int in = ::open(sourceFile.c_str(), O_RDONLY | O_CLOEXEC);
      if (sequence == kCp || sequence == kDirect) {
        int out = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        CopyBytes(in, out);
        if (sequence == kDirect) KeepModeAndTimes(in, out, st);
        ::close(out);
      } else {
        if (sequence == kUnnamedKeptLooks) {
          struct stat looked;
          ::lstat(target.c_str(), &looked);
          ::lstat(to.c_str(), &looked);
        }
        CopyUnnamed(in, to, target, sequence == kUnnamed ? nullptr : &st);
      }
      ::close(in);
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
  const double cp = median(times[kCp]);
  for (int s = 0; s < kSequences; ++s) {
    const double t = median(times[s]);
    std::printf("%-36s %7.3f s   ratio %5.2f\n", kNames[s], t, t / cp);
  }
  std::error_code ignored;
  fs::remove_all(work, ignored);
  return 0;
}
