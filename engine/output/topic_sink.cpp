#include "engine/output/topic_sink.h"

#include "engine/common/output_file.h"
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

void TopicSink::Write(const std::wstring& path, std::wstring_view text, Encoding encoding) {
  CheckInside(path);
  const std::string bytes =
      encoding == Encoding::kUtf8 ? EncodeUtf8(text) : EncodeCp1252WithReferences(text);
  WriteOutputFile(path, bytes, source_);
  if (record_temp_file_ && recorded_.insert(path).second) record_temp_file_(path);
}

}  // namespace quillet
