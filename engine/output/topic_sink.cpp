/*
 * Every write first checks that the path lies in the output folder, then turns text into bytes,
 * hands them to the output-file writer and records the path. Write builds all bytes at once;
 * WriteInPieces and WriteTextInPieces pass pieces straight to the file, the latter encoding each
 * piece separately by the same rule. Before encoding, private-use characters are replaced by
 * SiteTextHTML's text for them, except in the as-is UTF-8 mode. All methods share the recorded
 * set, so the callback hears each path once.
 */
#include "engine/output/topic_sink.h"

#include "engine/common/output_file.h"
#include "engine/output/site_text_html.h"
#include "platform/error/error.h"
#include "platform/fs/fs.h"
#include "platform/text/encoding.h"

namespace quillet {

TopicSink::TopicSink(std::wstring_view output_folder,
                     std::function<void(std::wstring_view)> record_temp_file,
                     std::wstring_view source)
    : output_folder_(output_folder),
      record_temp_file_(std::move(record_temp_file)),
      source_(source) {}

void TopicSink::CheckInside(const std::wstring& path) const {
  if (!IsPathInside(path, output_folder_)) {
    throw EngineError(kEngineErrorNumber, source_,
                      L"The topic [" + path + L"] would lie outside the output folder.");
  }
}

namespace {

bool IsPrivateUse(wchar_t c) {
  // The private-use area of the Basic Multilingual Plane, U+E000 to U+F8FF.
  return c >= 0xE000 && c <= 0xF8FF;
}

// `text` with every private-use character that is still in it (a marker no writer turned
// back) written as the escaped text it stands for; `text` itself when it holds none.
std::wstring_view WithoutMarks(std::wstring_view text, std::wstring& storage) {
  size_t at = 0;
  while (at < text.size() && !IsPrivateUse(text[at]))
    ++at;
  // No private-use character: the input view comes back without copying.
  if (at == text.size()) return text;
  storage.assign(text.substr(0, at));
  for (; at < text.size(); ++at) {
    if (IsPrivateUse(text[at]))
      storage += SiteTextHTML(text.substr(at, 1));
    else
      storage += text[at];
  }
  // The view points into `storage`, so the caller's string must outlive its use.
  return storage;
}

}  // namespace

void TopicSink::AppendEncoded(std::string& bytes, std::wstring_view text, Encoding encoding) {
  std::wstring storage;
  // kUtf8AsIs skips WithoutMarks, so private-use characters in file-system paths reach the file as
  // UTF-8.
  const std::wstring_view shown =
      encoding == Encoding::kUtf8AsIs ? text : WithoutMarks(text, storage);
  bytes +=
      encoding == Encoding::kWindows1252 ? EncodeCp1252WithReferences(shown) : EncodeUtf8(shown);
}

void TopicSink::Write(const std::wstring& path, std::wstring_view text, Encoding encoding) {
  std::string bytes;
  AppendEncoded(bytes, text, encoding);
  WriteBytes(path, bytes);
}

void TopicSink::WriteBytes(const std::wstring& path, std::string_view bytes) {
  // The check precedes the write, so a refused path leaves no file; Record follows it, so a failed
  // write records nothing.
  CheckInside(path);
  WriteOutputFile(path, bytes, source_);
  Record(path);
}

void TopicSink::WriteInPieces(const std::wstring& path,
                              const std::function<void(const BytesWriter&)>& produce) {
  CheckInside(path);
  WriteOutputFileInPieces(path, produce, source_);
  Record(path);
}

void TopicSink::WriteTextInPieces(const std::wstring& path,
                                  const std::function<void(const TextWriter&)>& produce,
                                  Encoding encoding) {
  WriteInPieces(path, [&](const BytesWriter& write) {
    std::string bytes;
    produce([&](std::wstring_view text) {
      // One buffer serves every piece; cleared each time, it hands the writer only this piece's
      // bytes.
      bytes.clear();
      AppendEncoded(bytes, text, encoding);
      write(bytes);
    });
  });
}

bool TopicSink::Copy(const std::wstring& source, const std::wstring& path) {
  CheckInside(path);
  if (!CopyFile(source, path, true)) return false;
  Record(path);
  return true;
}

void TopicSink::Record(const std::wstring& path) {
  // insert's second is true only for a path not yet recorded, so the callback runs once per path;
  // with no callback the set is left untouched.
  if (record_temp_file_ && recorded_.insert(path).second) record_temp_file_(path);
}

void TopicSink::AppendUtf8(std::string& bytes, std::wstring_view text) {
  AppendEncoded(bytes, text, Encoding::kUtf8);
}

}  // namespace quillet
