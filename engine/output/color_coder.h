// The colour coder of source listings: colours HTML markup, server and client script
// (VBScript and JScript), style sheets, HTML comments, script comments and strings, block by
// block over the blocks that SectionByType cuts in full mode, carrying an open comment,
// string or attribute value from one block to the next.
//
// Colours are first written as private marker characters and each block's markers are then
// turned into <FONT> tags spelled with the markup markers (MarkupOpenMark, MarkupCloseMark,
// MarkupSpaceMark), so that the escaping of the listing text leaves the tags alone and turns
// only the source's own "<", ">" and "&" into entities.
//
// Failure: an unexpected error is logged with the operation's context in front of its
// description ("TextBlock::ColorCode::" and so on) and raised again; an unknown script
// language is only logged and leaves its block as it is.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/analysis/text_block.h"
#include "engine/analysis/text_blocks.h"
#include "engine/output/color_markers.h"

namespace quillet {

class ColorCoder {
 public:
  // Colours every block in order. Two carries run through the blocks: one for the
  // server-side kinds (ASP blocks and directives), one for all others.
  static void ColorCode(TextBlocks& blocks);
  // The same, handing each block to `coloured` as soon as it is coloured (in order), so that
  // the caller can use its text and let it go before the next block is coloured.
  static void ColorCode(TextBlocks& blocks, const std::function<void(TextBlock&)>& coloured);

  // Colours one block by its kind and sets its ColorCarry to the state it leaves open. The
  // carry used is the ColorCarry of the block's Link when it has one, else `carry`.
  static void ColorCode(TextBlock& block, std::wstring_view carry);

  // Script colouring of a block's text: keywords, then comments and strings; the markers
  // become tags. VBScript also marks its "<%" and "%>" delimiters.
  static void ColorCodeVBScript(TextBlock& block, std::wstring_view carry);
  static void ColorCodeJScript(TextBlock& block, std::wstring_view carry);

  // Comments and strings of script text, starting in the state `carry` names ("/*", "//",
  // "'", "rem", "\"", MarkupOpenMark or ""); `carry` is set to the state left open at the
  // end. Coloured spans lose the keyword markers inside them.
  static std::wstring ColorCodeComments(std::wstring_view text, bool is_vbscript,
                                        std::wstring& carry);

  // Attribute colouring of markup text whose tags are already marked: names red, "=" and
  // values blue, a value left open by the previous block (`carry` "\"", "'" or "=") finished
  // first. `carry` is set to the quote of a value still open at the end ("=" for a name
  // whose value follows in the next block), else "".
  static std::wstring ColorCodeHTMLAttributes(std::wstring_view text, std::wstring& carry);

  // The markers of `text` turned into tags for a block of kind `block_type`.
  static std::wstring MarkersToTags(std::wstring_view text, int32_t block_type);
};

}  // namespace quillet
