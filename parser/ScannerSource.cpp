/*
 * Supplies the scanner's bytes from a memory block or a file read in buffer-sized chunks, with one
 * include buffer that can be stacked on top. ReadByte takes bytes from the current range and calls
 * Refill when it runs dry. Refill first drops back from an include to the saved main position,
 * then reads the next file chunk, and returns the end-of-input byte once both are used up.
 */
#include "parser/ScannerSource.h"

#include "platform/Paths.h"

namespace parser {

ScannerSource::~ScannerSource() {
  CloseFile();
}

void ScannerSource::CloseFile() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
}

void ScannerSource::OpenMemory(const char* data, size_t size) {
  CloseFile();
  begin_ = pos_ = reinterpret_cast<const uint8_t*>(data);
  // A null data pointer gives an empty range whatever the size, so the first read goes straight to
  // Refill.
  end_ = pos_ + (data ? size : 0);
  inInclude_ = false;
}

bool ScannerSource::OpenFile(const std::filesystem::path& path) {
  return AdoptFile(platform::OpenRegularFile(path));
}

bool ScannerSource::AdoptFile(std::FILE* file) {
  CloseFile();
  begin_ = pos_ = end_ = nullptr;
  inInclude_ = false;
  file_ = file;
  return file_ != nullptr;
}

void ScannerSource::PushInclude(const char* data, size_t size) {
  // Only one include at a time: a push while one is being read, or an empty one, is ignored.
  if (inInclude_ || !data || size == 0) return;
  savedBegin_ = begin_;
  savedPos_ = pos_;
  savedEnd_ = end_;
  begin_ = pos_ = reinterpret_cast<const uint8_t*>(data);
  end_ = pos_ + size;
  inInclude_ = true;
}

uint8_t ScannerSource::Refill() {
  if (inInclude_) {
    inInclude_ = false;
    begin_ = savedBegin_;
    pos_ = savedPos_;
    end_ = savedEnd_;
    // If the saved range was already used up, ReadByte calls Refill again, now with inInclude_
    // false, and so reaches the file.
    return ReadByte();
  }
  if (file_) {
    const size_t n = std::fread(buffer_, 1, kFileBufferSize, file_);
    if (n > 0) {
      begin_ = pos_ = buffer_;
      end_ = buffer_ + n;
      return *pos_++;
    }
    // A read of zero bytes closes the file, so every later call returns end of input without
    // reading again.
    CloseFile();
  }
  return kEndOfInput;
}

}  // namespace parser
