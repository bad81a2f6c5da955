// The one way a written file reaches the output folder: page topics, listings, summaries,
// the default page, the help project files, the build script and the copied support files
// all pass through a TopicSink. It refuses a
// path outside the output folder, whatever names the site's files and references hold;
// encodes the text (topics UTF-8, help project files Windows-1252 with decimal character
// references for what that code page lacks); writes it; and records the file in the run's
// temporary-file list.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>

#include "platform/fs/fs.h"

namespace quillet {

class TopicSink {
 public:
  enum class Encoding {
    kUtf8,         // topics and listings
    kWindows1252,  // the contents, index and project files
    kUtf8AsIs,     // the build script: its paths are the file system's, characters and all
  };

  // Everything lands in `output_folder`; `record_temp_file` receives the full path of every
  // file written (may be empty). `source` names the writer in the errors raised.
  TopicSink(std::wstring_view output_folder,
            std::function<void(std::wstring_view)> record_temp_file = {},
            std::wstring_view source = L"HTMLGenerator");

  const std::wstring& OutputFolder() const { return output_folder_; }

  // Raises an EngineError "The topic [path] would lie outside the output folder." unless
  // `path` lies inside the output folder.
  void CheckInside(const std::wstring& path) const;

  // Writes `text` as the file `path` in `encoding` (WriteOutputFile: a new file renamed over
  // the old one) and records it (once, however often this sink writes it). No private-use
  // character reaches a topic or help project file: a marker left in the text is written as
  // the escaped text it stands for (SiteTextHTML), any other is dropped. Raises, before
  // writing anything, for a path outside the output folder (as CheckInside), and "Unable to
  // write the file [path]: reason." when the file cannot be written.
  void Write(const std::wstring& path, std::wstring_view text, Encoding encoding = Encoding::kUtf8);
  // Writes `bytes` unchanged (a picture, or a topic made with AppendUtf8) as Write writes a
  // text, with the same checks, recording and errors.
  void WriteBytes(const std::wstring& path, std::string_view bytes);
  // Appends `text` to `bytes` as Write writes it in UTF-8 (markers as the text they stand
  // for): a large topic can be made piece by piece without holding its engine text whole.
  static void AppendUtf8(std::string& bytes, std::wstring_view text);
  // Writes a file whose bytes `produce` hands to its writer in pieces, as WriteBytes writes
  // them, with the same checks, recording and errors: a large topic reaches the file as it is
  // made and is never held whole.
  void WriteInPieces(const std::wstring& path,
                     const std::function<void(const BytesWriter&)>& produce);
  // Hands one piece of a topic's text to its file.
  using TextWriter = std::function<void(std::wstring_view)>;
  // The same for a file whose text `produce` hands to its writer in pieces, each encoded as
  // Write encodes a text in `encoding`.
  void WriteTextInPieces(const std::wstring& path,
                         const std::function<void(const TextWriter&)>& produce,
                         Encoding encoding = Encoding::kUtf8);

  // Copies the file `source` to `path` (replacing a file there) and records it; false, with
  // nothing recorded, when the copy fails. Raises, before copying, for a path outside the
  // output folder (as CheckInside).
  bool Copy(const std::wstring& source, const std::wstring& path);

 private:
  // Appends `text` to `bytes` as Write writes it in `encoding`.
  static void AppendEncoded(std::string& bytes, std::wstring_view text, Encoding encoding);
  // Records `path` in the temporary-file list once.
  void Record(const std::wstring& path);

  std::wstring output_folder_;
  std::function<void(std::wstring_view)> record_temp_file_;
  std::wstring source_;
  std::unordered_set<std::wstring> recorded_;
};

}  // namespace quillet
