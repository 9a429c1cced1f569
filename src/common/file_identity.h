// Whether two paths name one file. Text cannot tell: a directory link, a
// junction, a substituted drive, a hard link or an 8.3 name reach the same
// file by another spelling. The file system can: a file is one file where
// its volume serial number and its file index match.
#pragma once

#include <windows.h>

#include <string>

namespace common {

struct FileIdentity {
  DWORD volume = 0;
  DWORD indexHigh = 0;
  DWORD indexLow = 0;
  bool operator==(const FileIdentity& other) const {
    return volume == other.volume && indexHigh == other.indexHigh && indexLow == other.indexLow;
  }
};

// The identity of the file or folder at `path`; false when it cannot be
// opened, not even for its attributes.
bool ReadFileIdentity(const std::string& path, FileIdentity* identity);

// How two paths were found to name one file or two.
enum class Sameness {
  kSameFile,       // one identity
  kOtherFile,      // two identities
  kSamePathText,   // one could not be opened; the same path as the system compares text
  kOtherPathText,  // one could not be opened; different paths
};

// By identity where both files open; else by their text, made full and long
// and compared without regard to case.
Sameness CompareFiles(const std::string& a, const std::string& b);
inline bool IsSame(Sameness sameness) { return sameness == Sameness::kSameFile || sameness == Sameness::kSamePathText; }

// Whether two paths are one as text: made full and, where the file exists,
// long, compared without regard to case.
bool SamePathText(const std::string& a, const std::string& b);

}  // namespace common
