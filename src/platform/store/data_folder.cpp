/*
 * Makes a folder level by level, then checks what stands at the path; two helpers give a path's
 * folder part and the home directory. An empty string from parent_of() passes through
 * prepare_data_folder() as success with nothing made.
 */
#include "platform/store/data_folder.hpp"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace glide::platform {

Result<DataFolder> prepare_data_folder(const std::string& dir) {
  DataFolder result;
  if (dir.empty()) {
    return result;
  }
  std::size_t pos = 0;
  // For "/a/b" this tries "" (skipped), "/a", then "/a/b".
  while (pos <= dir.size()) {
    const std::size_t next = dir.find('/', pos);
    const std::size_t end = next == std::string::npos ? dir.size() : next;
    const std::string partial = dir.substr(0, end);
    pos = end + 1;
    if (partial.empty() || partial.back() == '/') {
      continue;  // the root, or a doubled slash
    }
    if (::mkdir(partial.c_str(), 0700) == 0) {
      // The umask may have taken the owner's own rights away (077 is fine, 0277 is not); a
      // folder of ours is exactly 0700.
      ::chmod(partial.c_str(), 0700);
      result.created = true;
    } else if (errno == EEXIST) {
      // Each level overwrites the flag, so it ends up describing the last folder, not its parents.
      result.created = false;
    } else {
      return fail("cannot create directory '" + partial + "': " + std::strerror(errno));
    }
  }
  struct stat st {};
  // EEXIST also comes for a plain file, so the type is checked here.
  if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    return fail("'" + dir + "' is not a directory");
  }
  result.open_to_everyone = !result.created && (st.st_mode & S_IWOTH) != 0;
  return result;
}

std::string parent_of(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) {
    return {};
  }
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string home_directory() {
  if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
    return home;
  }
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  // A user without an entry gives 0 with `found` null. The strings lie in `buffer`, so the return
  // copies them out.
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
      found->pw_dir != nullptr && found->pw_dir[0] == '/') {
    return found->pw_dir;
  }
  return {};
}

}  // namespace glide::platform
