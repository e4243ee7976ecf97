#pragma once
// The folder that holds the store: found in the user's data directory, created private to the
// user, and checked for who else may write in it. Private to the store module.

#include <string>

#include "platform/core/result.hpp"

namespace glide::platform {

/// How the folder that holds the store was found or made.
struct DataFolder {
  bool created = false;           ///< this run created it
  bool open_to_everyone = false;  ///< it existed already and every user of the machine may write in it
};

/// Makes sure `dir` exists. Missing folders, parents included, are created private to the user
/// (0700, whatever the umask says), as the XDG rules ask; an existing folder is left as it is,
/// since it may be shared on purpose, and reported when it is world-writable. It fails when a
/// folder cannot be made or the path is not a folder.
Result<DataFolder> prepare_data_folder(const std::string& dir);

/// The folder part of `path` ("/" for a file in the root, empty for a bare file name).
[[nodiscard]] std::string parent_of(const std::string& path);

/// The user's home directory: $HOME when absolute, else the password database's; empty when
/// neither gives one.
[[nodiscard]] std::string home_directory();

}  // namespace glide::platform
