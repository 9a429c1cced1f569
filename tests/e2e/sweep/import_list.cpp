#include "import_list.h"

#include <windows.h>

#include <algorithm>
#include <cstring>

#include "e2e_support.h"

namespace sweep {

namespace {

// The file's bytes and its sections, read by relative virtual address.
class Image {
 public:
  explicit Image(const std::string& bytes) : bytes_(bytes.begin(), bytes.end()) {}

  template <typename T>
  bool Read(size_t offset, T* value) const {
    if (offset > bytes_.size() || bytes_.size() - offset < sizeof(T)) return false;
    std::memcpy(value, bytes_.data() + offset, sizeof(T));
    return true;
  }

  // The file offset of an address, through the section that holds it.
  bool OffsetOf(DWORD rva, size_t* offset) const {
    for (const IMAGE_SECTION_HEADER& section : sections_) {
      const DWORD size = section.Misc.VirtualSize ? section.Misc.VirtualSize : section.SizeOfRawData;
      if (rva >= section.VirtualAddress && rva - section.VirtualAddress < size) {
        *offset = section.PointerToRawData + (rva - section.VirtualAddress);
        return true;
      }
    }
    return false;
  }

  bool ReadText(DWORD rva, std::string* text) const {
    size_t offset = 0;
    if (!OffsetOf(rva, &offset) || offset >= bytes_.size()) return false;
    const auto end = std::find(bytes_.begin() + offset, bytes_.end(), '\0');
    if (end == bytes_.end()) return false;
    text->assign(bytes_.begin() + offset, end);
    return true;
  }

  bool ReadHeaders(IMAGE_DATA_DIRECTORY* imports, bool* wide, std::string* error) {
    IMAGE_DOS_HEADER dos;
    DWORD signature = 0;
    IMAGE_FILE_HEADER file;
    WORD magic = 0;
    if (!Read(0, &dos) || dos.e_magic != IMAGE_DOS_SIGNATURE || !Read(dos.e_lfanew, &signature) ||
        signature != IMAGE_NT_SIGNATURE || !Read(dos.e_lfanew + sizeof(DWORD), &file)) {
      *error = "no PE headers";
      return false;
    }
    const size_t optional = dos.e_lfanew + sizeof(DWORD) + sizeof(IMAGE_FILE_HEADER);
    if (!Read(optional, &magic)) return false;
    *wide = magic == IMAGE_NT_OPTIONAL_HDR64_MAGIC;
    bool read = false;
    if (*wide) {
      IMAGE_OPTIONAL_HEADER64 header;
      read = Read(optional, &header) && header.NumberOfRvaAndSizes > IMAGE_DIRECTORY_ENTRY_IMPORT;
      if (read) *imports = header.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    } else if (magic == IMAGE_NT_OPTIONAL_HDR32_MAGIC) {
      IMAGE_OPTIONAL_HEADER32 header;
      read = Read(optional, &header) && header.NumberOfRvaAndSizes > IMAGE_DIRECTORY_ENTRY_IMPORT;
      if (read) *imports = header.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    }
    if (!read) {
      *error = "no optional header of either architecture";
      return false;
    }
    const size_t first = optional + file.SizeOfOptionalHeader;
    for (WORD i = 0; i < file.NumberOfSections; ++i) {
      IMAGE_SECTION_HEADER section;
      if (!Read(first + i * sizeof(section), &section)) {
        *error = "the section table is cut short";
        return false;
      }
      sections_.push_back(section);
    }
    return true;
  }

 private:
  std::vector<char> bytes_;
  std::vector<IMAGE_SECTION_HEADER> sections_;
};

std::string Lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

// The names of one DLL's thunks, 4 bytes each in a 32-bit file and 8 in a
// 64-bit one, the top bit marking an ordinal.
template <typename Thunk>
bool ReadThunks(const Image& image, DWORD rva, const std::string& dll, std::vector<ImportedFunction>* functions) {
  size_t offset = 0;
  if (!image.OffsetOf(rva, &offset)) return false;
  constexpr Thunk kByOrdinal = Thunk{1} << (sizeof(Thunk) * 8 - 1);
  for (Thunk thunk = 0;; offset += sizeof(Thunk)) {
    if (!image.Read(offset, &thunk)) return false;
    if (thunk == 0) return true;
    if (thunk & kByOrdinal) continue;
    std::string name;
    // Past the two bytes of the hint.
    if (!image.ReadText(static_cast<DWORD>(thunk) + sizeof(WORD), &name)) return false;
    functions->push_back({dll, name});
  }
}

}  // namespace

std::vector<ImportedFunction> ReadImports(const std::string& file, std::string* error) {
  Image image(e2e::ReadText(file));
  IMAGE_DATA_DIRECTORY directory = {};
  bool wide = false;
  if (!image.ReadHeaders(&directory, &wide, error)) return {};
  std::vector<ImportedFunction> functions;
  size_t offset = 0;
  if (directory.VirtualAddress == 0 || !image.OffsetOf(directory.VirtualAddress, &offset)) {
    *error = "no import directory";
    return {};
  }
  for (IMAGE_IMPORT_DESCRIPTOR descriptor;; offset += sizeof(descriptor)) {
    if (!image.Read(offset, &descriptor)) {
      *error = "the import directory is cut short";
      return {};
    }
    if (descriptor.Name == 0) break;
    std::string dll;
    // A file the loader has not bound keeps its names in both thunk tables.
    const DWORD thunks = descriptor.OriginalFirstThunk ? descriptor.OriginalFirstThunk : descriptor.FirstThunk;
    const bool read =
        image.ReadText(descriptor.Name, &dll) && (wide ? ReadThunks<ULONGLONG>(image, thunks, Lower(dll), &functions)
                                                       : ReadThunks<DWORD>(image, thunks, Lower(dll), &functions));
    if (!read) {
      *error = "a damaged import descriptor";
      return {};
    }
  }
  return functions;
}

}  // namespace sweep
