/*
 * Checks LoadLinkedProject against project files written into a temporary folder. LinkedBytes
 * builds the file text in CP-1252, with U+00B4 between each key and value and U+00B5 after each
 * pair. It fixes project name "Sales" and case sensitivity on, and varies the output folder and
 * the XML flag.
 */
#include "engine/frame/linked_project.h"

#include <gtest/gtest.h>

#include "platform/text/encoding.h"
#include "platform/text/text.h"
#include "tests/support/test_support.h"

namespace quillet {
namespace {

std::string LinkedBytes(const std::wstring& output_folder, const std::wstring& xml_flag) {
  return EncodeCp1252(L"AppSettings=SaveDirectory\u00B4" + output_folder +
                      L"\u00B5Project\u00B4Sales\u00B5CaseSensitive\u00B4True\u00B5XML\u00B4" +
                      xml_flag + L"\u00B5\r\nProjectFiles=\r\n");
}

TEST(LinkedProjectTest, KindsAndExport) {
  testing::TempDir dir;
  dir.Write("out/Sales.xml", "<x/>");
  const std::wstring out = dir.Path("out");
  struct Row {
    const char* file;
    const wchar_t* xml_flag;
    bool via_ledgerist;
    std::wstring xml_location;
  };
  // The extension check ignores case. Only the ledgerist kind with "XML" set to "1" gets the
  // export path, which is the out folder plus "/Sales.xml" written above.
  const Row rows[] = {
      {"db.Ledgerist", L"1", true, out + L"/Sales.xml"},
      {"db.LEDGERIST", L"0", true, L""},
      {"db.Schemly", L"1", false, L""},
  };
  for (const Row& row : rows) {
    const std::wstring path =
        FromUtf8(dir.Write(row.file, LinkedBytes(out, row.xml_flag)).string());
    LinkedProject project;
    EXPECT_TRUE(LoadLinkedProject(path, project)) << row.file;
    EXPECT_EQ(project.OutputFolder, out);
    EXPECT_EQ(project.ProjectName, L"Sales");
    EXPECT_TRUE(project.CaseSensitive);
    EXPECT_EQ(project.ViaLedgerist, row.via_ledgerist) << row.file;
    EXPECT_EQ(project.XMLLocation, row.xml_location) << row.file;
  }
  // No export file: no location even when "XML" is on.
  const std::wstring other = dir.Path("other");
  // The "other" folder holds no Sales.xml, so the export lookup finds nothing.
  LinkedProject project;
  EXPECT_TRUE(LoadLinkedProject(
      FromUtf8(dir.Write("x.ledgerist", LinkedBytes(other, L"1")).string()), project));
  EXPECT_EQ(project.XMLLocation, L"");
}

TEST(LinkedProjectTest, UnreadableOrIncomplete) {
  testing::TempDir dir;
  LinkedProject project;
  project.ProjectName = L"old";
  // The file does not exist, so the reset clears the old name and the call returns false.
  EXPECT_FALSE(LoadLinkedProject(dir.Path("none.Schemly"), project));
  EXPECT_EQ(project.ProjectName, L"");
  // The raw bytes \xB4 and \xB5 are the CP-1252 forms of the separators. Without SaveDirectory the
  // call fails, yet the project name it read is kept.
  EXPECT_FALSE(LoadLinkedProject(
      FromUtf8(dir.Write("bare.Schemly", "AppSettings=Project\xB4Sales\xB5\r\n").string()),
      project));
  EXPECT_EQ(project.ProjectName, L"Sales");
}

}  // namespace
}  // namespace quillet
