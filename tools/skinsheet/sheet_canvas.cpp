/*
 * Holds the pixels a sheet is drawn into and turns them into a PNG file. Drawing goes through the
 * canvas's DC into memory that the process can also read directly; EncodePng hands that memory to
 * GDI+, which saves into a memory stream, and the stream's content comes back as a string for
 * WriteFileBytes. An encoding failure is an empty string, a write failure is false with a system
 * message as the reason.
 */
#include "sheet_canvas.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "common/os_text.h"
#include "resource/bk_gdiplus.h"

namespace skinsheet {

namespace {

struct ReleaseComObject {
  void operator()(IUnknown* object) const { object->Release(); }
};
using UniqueStream = std::unique_ptr<IStream, ReleaseComObject>;

bool FindPngEncoder(CLSID& clsid) {
  UINT count = 0, bytes = 0;
  if (Gdiplus::GetImageEncodersSize(&count, &bytes) != Gdiplus::Ok || bytes == 0) return false;
  // Sized by the byte count, not by the number of codecs: the strings that the entries point to
  // lie in the same buffer.
  std::vector<BYTE> buffer(bytes);
  auto* codecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
  if (Gdiplus::GetImageEncoders(count, bytes, codecs) != Gdiplus::Ok) return false;
  for (UINT i = 0; i < count; ++i) {
    if (codecs[i].MimeType && std::wstring(codecs[i].MimeType) == L"image/png") {
      clsid = codecs[i].Clsid;
      return true;
    }
  }
  return false;
}

std::string StreamBytes(IStream* stream) {
  STATSTG stat = {};
  if (FAILED(stream->Stat(&stat, STATFLAG_NONAME)) || stat.cbSize.HighPart != 0) return std::string();
  std::string bytes(stat.cbSize.LowPart, '\0');
  LARGE_INTEGER start = {};
  ULONG read = 0;
  // Saving leaves the stream position behind the data, so it is rewound first. A short read counts
  // as failure, so a truncated picture is never returned.
  if (FAILED(stream->Seek(start, STREAM_SEEK_SET, nullptr)) ||
      (!bytes.empty() && FAILED(stream->Read(&bytes[0], static_cast<ULONG>(bytes.size()), &read))) ||
      read != bytes.size())
    return std::string();
  return bytes;
}

// UTF-8, as the rest of the tool's messages: a localized system's text
// reads right beside a path.
std::string SystemMessage(DWORD error) {
  wchar_t* text = nullptr;
  const DWORD length =
      ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string message = length > 0 ? common::Utf8(text, length) : "error " + std::to_string(error);
  ::LocalFree(text);
  // System texts end in a line break: "Access is denied.\r\n" becomes "Access is denied."
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == ' '))
    message.pop_back();
  return message;
}

}  // namespace

SheetCanvas::SheetCanvas(SIZE size, COLORREF fill) : size_(size) {
  if (size.cx <= 0 || size.cy <= 0) return;
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = size.cx;
  info.bmiHeader.biHeight = -size.cy;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  bitmap_.reset(::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!bitmap_ || !bits) return;
  dc_.reset(::CreateCompatibleDC(nullptr));
  if (!dc_) return;
  // Set only once the DC exists, so every earlier return leaves bits_ null and ok() false.
  bits_ = static_cast<DWORD*>(bits);
  selection_.emplace(dc_.get(), bitmap_.get());
  // COLORREF keeps red in the low byte, the DIB keeps blue there: RGB(255, 128, 0) is 0x000080FF
  // and becomes 0x00FF8000.
  const DWORD pixel = (GetRValue(fill) << 16) | (GetGValue(fill) << 8) | GetBValue(fill);
  std::fill(bits_, bits_ + static_cast<size_t>(size.cx) * static_cast<size_t>(size.cy), pixel);
}

std::string EncodePng(const SheetCanvas& canvas) {
  CLSID png = {};
  if (!canvas.ok() || !FindPngEncoder(png)) return std::string();
  ::GdiFlush();
  // GDI batches its drawing, hence the flush before the pixels are read. The bitmap borrows the
  // canvas's memory, so the canvas must outlive it; the positive stride matches the top-down rows.
  Gdiplus::Bitmap bitmap(canvas.size().cx, canvas.size().cy, canvas.size().cx * 4, PixelFormat32bppRGB,
                         reinterpret_cast<BYTE*>(const_cast<DWORD*>(canvas.bits())));
  IStream* raw = nullptr;
  if (FAILED(::CreateStreamOnHGlobal(nullptr, TRUE, &raw))) return std::string();
  UniqueStream stream(raw);
  if (bitmap.Save(stream.get(), &png, nullptr) != Gdiplus::Ok) return std::string();
  return StreamBytes(stream.get());
}

bool WriteFileBytes(const std::string& path, const std::string& bytes, std::string& reason) {
  bool written = false;
  {
    common::UniqueFile file(::CreateFileW(common::SystemPath(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                          FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
      reason = SystemMessage(::GetLastError());
      return false;
    }
    DWORD count = 0;
    written = ::WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &count, nullptr) &&
              count == bytes.size();
    if (!written) reason = SystemMessage(::GetLastError());
  }
  // The file was opened without sharing, so it can be deleted only after the block above has
  // closed the handle.
  if (!written) ::DeleteFileW(common::SystemPath(path).c_str());
  return written;
}

}  // namespace skinsheet
