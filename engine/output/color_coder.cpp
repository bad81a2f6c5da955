/*
 * Colours each source-listing block according to its kind. Markup gets regex passes for tag names,
 * delimiters and entities, then the attribute scan, then CDATA sections. Script gets keywords,
 * then comments and strings. HTML comments, style rules and directives each have their own path.
 * All colours are first written as marker characters, and a per-scheme table then turns each
 * marker into a FONT tag. The block loop carries each block's resulting ColorCarry into the next
 * block of the same group, server or other.
 */
#include "engine/output/color_coder.h"

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

#include "engine/common/error_context.h"
#include "engine/common/log.h"
#include "engine/common/yield.h"
#include "engine/output/color_attribute_scan.h"
#include "engine/output/color_comment_scan.h"
#include "engine/output/color_markers.h"
#include "platform/regexp/regexp.h"
#include "platform/text/text.h"

namespace quillet {

namespace {

// The keywords, in the order the colourer tries them; the two entries with "\s+" are
// pattern fragments.
constexpr std::wstring_view kVBScriptKeywords[] = {
    L"And",      L"Array",      L"As",
    L"Boolean",  L"ByRef",      L"Byte",
    L"ByVal",    L"Call",       L"Case",
    L"CBool",    L"CByte",      L"CCur",
    L"CDate",    L"CDbl",       L"CDec",
    L"Class",    L"Close",      L"CInt",
    L"CLng",     L"Compare",    L"Const",
    L"CSng",     L"CStr",       L"Currency",
    L"CVar",     L"CVErr",      L"Date",
    L"Decimal",  L"Declare",    L"DefBool",
    L"DefByte",  L"DefCur",     L"DefDate",
    L"DefDbl",   L"DefInt",     L"DefLng",
    L"DefObj",   L"DefSng",     L"DefStr",
    L"DefVar",   L"Dim",        L"Do",
    L"DoEvents", L"Double",     L"Each",
    L"Else",     L"ElseIf",     L"EndIf",
    L"Empty",    L"End",        L"Enum",
    L"Eqv",      L"Erase",      L"On\\s+Error",
    L"Event",    L"Exit",       L"Option\\s+Explicit",
    L"False",    L"Fix",        L"For",
    L"Friend",   L"Function",   L"Get",
    L"Global",   L"GoSub",      L"GoTo",
    L"If",       L"Imp",        L"Implements",
    L"In",       L"Input",      L"InputB",
    L"Int",      L"Integer",    L"Is",
    L"LBound",   L"Len",        L"LenB",
    L"Let",      L"Like",       L"Local",
    L"Lock",     L"Long",       L"Loop",
    L"LSet",     L"Me",         L"Mod",
    L"New",      L"Next",       L"Not",
    L"Nothing",  L"Null",       L"Open",
    L"Option",   L"Optional",   L"Or",
    L"On",       L"Public",     L"Print",
    L"Private",  L"Property",   L"PSet",
    L"Put",      L"RaiseEvent", L"ReDim",
    L"Resume",   L"Return",     L"Seek",
    L"Select",   L"Set",        L"Sgn",
    L"Single",   L"Spc",        L"Static",
    L"Stop",     L"String",     L"Sub",
    L"Tab",      L"Text",       L"Then",
    L"To",       L"True",       L"Type",
    L"UBound",   L"UnLock",     L"Variant",
    L"Wend",     L"While",      L"With",
    L"Write"};

// No entry here is a pattern fragment, so each one is matched only as a whole word.
constexpr std::wstring_view kJScriptKeywords[] = {
    L"abstract",   L"boolean", L"break",     L"byte",       L"case",         L"catch",
    L"char",       L"class",   L"const",     L"continue",   L"debugger",     L"default",
    L"delete",     L"do",      L"double",    L"else",       L"enum",         L"export",
    L"extends",    L"false",   L"final",     L"finally",    L"float",        L"for",
    L"function",   L"goto",    L"if",        L"implements", L"import",       L"in",
    L"instanceof", L"int",     L"interface", L"long",       L"native",       L"new",
    L"null",       L"package", L"private",   L"protected",  L"public",       L"return",
    L"short",      L"static",  L"super",     L"switch",     L"synchronized", L"this",
    L"throw",      L"throws",  L"transient", L"true",       L"try",          L"typeof",
    L"var",        L"void",    L"volatile",  L"while",      L"with"};

// One pattern for all keywords of a language: a keyword preceded by "." (a member name) is
// not one. The alternatives keep the list order, so "On\s+Error" wins over "On"; one pass
// gives the same runs as a pass per keyword, without wrapping a run twice.
template <size_t N>
std::wstring KeywordPattern(const std::wstring_view (&keywords)[N]) {
  // Group 1 captures the character before the keyword, so the "$1" in the replacement puts it
  // back. For the list {a, b} the pattern is ([^\.]|^)(\b(?:a|b)\b), so "x.a" is left alone while
  // " a" keeps its blank and colours "a".
  std::wstring pattern = L"([^\\.]|^)(\\b(?:";
  for (size_t i = 0; i < N; ++i) {
    if (i > 0) pattern += L'|';
    pattern += keywords[i];
  }
  pattern += L")\\b)";
  return pattern;
}

// Built once, on first use, and shared by every script block.
const std::wstring& VBScriptKeywordPattern() {
  static const std::wstring pattern = KeywordPattern(kVBScriptKeywords);
  return pattern;
}

const std::wstring& JScriptKeywordPattern() {
  static const std::wstring pattern = KeywordPattern(kJScriptKeywords);
  return pattern;
}

// A tag spelled with the markup markers: "<", `inner` with its blanks as MarkupSpaceMark,
// ">".
std::wstring MarkupTag(std::wstring_view inner) {
  // For example, MarkupTag(L"/FONT") is the markup-open marker, "/FONT", then the markup-close
  // marker. In "FONT color='blue'" the blank also becomes the markup space marker.
  std::wstring tag(1, kMarkupOpen);
  for (wchar_t c : inner)
    tag += c == L' ' ? kMarkupSpace : c;
  tag += kMarkupClose;
  return tag;
}

enum class Scheme { kMarkup, kComment, kScript };

// The tag of every colour marker in each of the three colour tables (empty: not a marker
// of that table).
struct TagTables {
  // Each table is indexed by marker code minus Marker(0), so its 256 entries cover Marker(0)
  // through Marker(255).
  std::wstring markup[256];
  std::wstring comment[256];
  std::wstring script[256];

  TagTables() {
    const std::wstring blue = MarkupTag(L"FONT color='blue'");
    const std::wstring close = MarkupTag(L"/FONT");
    // The markup and comment tables get the same blue, red, magenta and closing entries. They
    // differ only at entry 192: the markup table renders it maroon, the comment table lightgrey.
    for (std::wstring* table : {markup, comment}) {
      table[222] = blue;
      // Every opening entry here is a single FONT tag, so each of these codes can close with the
      // same /FONT.
      for (unsigned code : {223u, 193u, 195u, 197u})
        table[code] = close;
      table[194] = MarkupTag(L"FONT color='red'");
      table[196] = MarkupTag(L"FONT color='magenta'");
    }
    markup[192] = MarkupTag(L"FONT color='maroon'");
    comment[192] = MarkupTag(L"FONT color='lightgrey'");
    // Script keywords are blue and bold; the two close in the reverse order of opening, so
    // that the tags nest.
    script[222] = blue + MarkupTag(L"b");
    script[223] = MarkupTag(L"/b") + close;
    script[226] = MarkupTag(L"FONT color='green'");
    script[228] = MarkupTag(L"FONT color='red'");
    script[227] = close;
    script[229] = close;
  }
};

// The kScript case breaks out to the final return, so every path of the switch returns a table.
const std::wstring* TagTable(Scheme scheme) {
  static const TagTables tables;
  switch (scheme) {
    case Scheme::kMarkup:
      return tables.markup;
    case Scheme::kComment:
      return tables.comment;
    case Scheme::kScript:
      break;
  }
  return tables.script;
}

// Characters outside the marker range, or not colour markers, are copied unchanged.
std::wstring ToTags(std::wstring_view text, Scheme scheme) {
  const std::wstring* table = TagTable(scheme);
  std::wstring out;
  out.reserve(text.size() + text.size() / 4);
  for (wchar_t c : text) {
    // The range check comes before indexing, so the index always lies within 0..255. An empty
    // table entry removes the marker without leaving a tag.
    if (c >= Marker(0) && c <= Marker(255) && IsColourMarker(c)) {
      out += table[c - Marker(0)];  // a marker of another table simply disappears
    } else {
      out += c;
    }
  }
  return out;
}

// The yellow highlight of ASP delimiters and directives.
const std::wstring& HighlightOpen() {
  // Only delimiters and directives are highlighted, and always after their block's markers have
  // become tags.
  static const std::wstring tag = MarkupTag(L"FONT color='black' style='background-color:yellow;'");
  return tag;
}

const std::wstring& HighlightClose() {
  static const std::wstring tag = MarkupTag(L"/FONT");
  return tag;
}

// CDATA sections of coloured markup: "<![" blue, "CDATA[" magenta, the content plain and
// "]]>" blue.
std::wstring ColourCDATA(std::wstring text) {
  // SubMatches[1] is the second group, so the CDATA keyword is copied with the case it has in the
  // source.
  static const RegExp cdata(L"(<!\\[)(cdata\\[)", true, true);
  const RegExpMatches matches = cdata.Execute(text);
  if (matches.empty()) return text;
  std::wstring out;
  out.reserve(text.size() + 64);
  size_t copied = 0;
  const std::wstring wrapped_close{kBlueOpen, L'>', kBlueClose};
  for (const RegExpMatch& match : matches) {
    // A match that starts inside a section already handled is skipped.
    if (match.FirstIndex < copied) continue;
    const size_t content = match.FirstIndex + match.Length;
    size_t end = std::wstring::npos;
    size_t after = 0;
    // The end is "]]" followed either by a raw ">" or by the blue-wrapped ">" from the earlier
    // tag_close pass. In the wrapped case, `after` is i + 2 + 3.
    for (size_t i = text.find(L"]]", content); i != std::wstring::npos;
         i = text.find(L"]]", i + 1)) {
      if (i + 2 < text.size() && text[i + 2] == L'>') {
        end = i;
        after = i + 3;
        break;
      }
      if (text.compare(i + 2, wrapped_close.size(), wrapped_close) == 0) {
        end = i;
        after = i + 2 + wrapped_close.size();
        break;
      }
    }
    // A section with no end is left exactly as the attribute scan coloured it.
    if (end == std::wstring::npos) continue;
    out.append(text, copied, match.FirstIndex - copied);
    out += kBlueOpen;
    out += L"<![";
    out += kBlueClose;
    out += kMagentaOpen;
    out += match.SubMatches[1];
    out += kMagentaClose;
    // The content has any colour markers removed, so attributes or entities coloured inside CDATA
    // are shown plain.
    AppendWithout(out, std::wstring_view(text).substr(content, end - content), IsColourMarker);
    out += kBlueOpen;
    out += L"]]>";
    out += kBlueClose;
    copied = after;
  }
  // Copies everything after the last handled section, or the whole text when no section had an
  // end.
  out.append(text, copied, std::wstring::npos);
  return out;
}

}  // namespace

// The same loop as the overload below, with a callback that does nothing.
void ColorCoder::ColorCode(TextBlocks& blocks) {
  ColorCode(blocks, [](TextBlock&) {});
}

void ColorCoder::ColorCode(TextBlocks& blocks, const std::function<void(TextBlock&)>& coloured) {
  WithErrorContext(L"TextBlocks::ColorCode::", [&] {
    // Each group keeps its own carry, so an open string in a server block is not applied to the
    // markup between server blocks.
    std::wstring server_carry;
    std::wstring other_carry;
    for (const auto& entry : blocks) {
      TextBlock& block = *entry.item;
      const int32_t type = block.BlockType();
      // Block types from eServerScript up to the value 5, plus directives, share the server carry.
      const bool server = (type >= eServerScript && type <= 5) || type == eDirective;
      std::wstring& carry = server ? server_carry : other_carry;
      ColorCode(block, carry);
      // The carry for the next block of the group is whatever this block left. For example, a
      // script block that ends inside a string leaves "\"", so the next block starts inside that
      // string.
      carry = block.ColorCarry();
      // The callback sees the finished block before the host gets its turn.
      coloured(block);
      YieldToHost();
    }
  });
}

void ColorCoder::ColorCode(TextBlock& block, std::wstring_view carry) {
  WithErrorContext(L"TextBlock::ColorCode::", [&] {
    // A linked block starts from its link's carry instead of the group's carry.
    const std::wstring used = block.Link() ? block.Link()->ColorCarry() : std::wstring(carry);
    // The carry is cleared first. Comments, directives, style, unknown languages and other kinds
    // never set it, so they pass "" on.
    block.SetColorCarry(L"");
    const int32_t language = block.Language();
    switch (block.BlockType()) {
      case eMarkup:
      case eScriptTag: {
        static const RegExp tag_open(
            L"(<\\?"
            L"?)([\\w:-]+)",
            true, false);
        static const RegExp declaration_open(L"(<!)([\\w:-]+)", true, false);
        static const RegExp end_tag_open(L"(</)([\\w:-]+)", true, false);
        static const RegExp empty_close(L"(/>)", true, false);
        static const RegExp tag_close(
            L"(\\?"
            L"?>)",
            true, false);
        static const RegExp named_entity(L"(&\\w{2,5};)", true, false);
        static const RegExp numeric_entity(L"(&#\\d{2,3};)", true, false);
        // For example, "<div" becomes a blue "<" followed by a maroon "div".
        const std::wstring name_run =
            std::wstring{kBlueOpen} + L"$1" + kBlueClose + kMaroonOpen + L"$2" + kMaroonClose;
        const std::wstring blue_run = std::wstring{kBlueOpen} + L"$1" + kBlueClose;
        const std::wstring red_run = std::wstring{kRedOpen} + L"$1" + kRedClose;
        std::wstring text = tag_open.Replace(block.Text(), name_run);
        text = declaration_open.Replace(text, name_run);
        text = end_tag_open.Replace(text, name_run);
        text = empty_close.Replace(text, blue_run);
        text = tag_close.Replace(text, blue_run);
        // The entity passes are limited in length: "&nbsp;" and "&#160;" turn red, but "&#8364;"
        // has four digits and is left plain.
        text = named_entity.Replace(text, red_run);
        text = numeric_entity.Replace(text, red_run);
        // The attribute scan starts from the carry this block was given and leaves in next_carry
        // the value it leaves open.
        std::wstring next_carry = used;
        text = ColorCodeHTMLAttributes(text, next_carry);
        // Script tags go through the default case of MarkersToTags and so use the markup table.
        block.SetText(MarkersToTags(text, block.BlockType()));
        block.SetColorCarry(next_carry);
        break;
      }
      case eHTMLComment: {
        const std::wstring& text = block.Text();
        // The search for "-->" starts after "<!" when it is present. For "<!-- x -->", open is 0
        // and close is 7.
        const size_t open = text.find(L"<!");
        const size_t close = text.find(L"-->", open == std::wstring::npos ? 0 : open + 2);
        std::wstring out;
        out.reserve(text.size() + 8);
        size_t body = 0;
        // Everything up to and including "<!" is blue, so any text before it is blue as well.
        if (open != std::wstring::npos) {
          out += kBlueOpen;
          out.append(text, 0, open + 2);
          out += kBlueClose;
          body = open + 2;
        }
        out += kMaroonOpen;
        // The comment's closing "--" stays in its grey body; only the ">" is blue.
        if (close != std::wstring::npos) {
          // In the example this appends the 7 characters "-- x --", from body 2 up to close + 2.
          out.append(text, body, close + 2 - body);
          out += kMaroonClose;
          out += kBlueOpen;
          out += L'>';
          out += kBlueClose;
          out.append(text, close + 3, std::wstring::npos);
        } else {
          // A comment with no "-->" stays in the body colour up to the end of the block.
          out.append(text, body, std::wstring::npos);
          out += kMaroonClose;
        }
        block.SetText(MarkersToTags(out, eHTMLComment));
        break;
      }
      case eServerScript:
        // Server script with no language is coloured as VBScript.
        if (language == eNoLanguage || language == eVBScript) {
          ColorCodeVBScript(block, used);
        } else if (language == eJScript) {
          ColorCodeJScript(block, used);
        } else {
          // The block text is left as it is, and its carry stays "" because it was cleared above.
          WriteLog(L"TextBlock::ColorCode:: Unknown color code scheme [" +
                   ToText(static_cast<long long>(language)) + L"] for server script");
        }
        break;
      case eScriptContent:
        // Client script with no language is coloured as JScript.
        if (language == eNoLanguage || language == eJScript) {
          ColorCodeJScript(block, used);
        } else if (language == eVBScript) {
          ColorCodeVBScript(block, used);
        } else {
          WriteLog(L"TextBlock::ColorCode:: Unknown color code scheme [" +
                   ToText(static_cast<long long>(language)) + L"] for client script");
        }
        break;
      case eDirective:
        // Directive text has no markers, so the highlight tags are added directly and no table is
        // applied.
        block.SetText(HighlightOpen() + block.Text() + HighlightClose());
        break;
      case eStyleContent: {
        // For example, "body {" gets a maroon "body", and " color: red;" gets a red "color" with a
        // blue "red".
        static const RegExp selector(L"(\\s*[\\.\\w:-]+)(\\s*\\{)", true, false);
        static const RegExp property(
            L"(\\s*[\\.\\w-]+)(\\s*:\\s*)([\\w\\-,\\s&\\$#\\.%]+)(\\s*[;}])", true, false);
        std::wstring text = selector.Replace(
            block.Text(), std::wstring{kMaroonOpen} + L"$1" + kMaroonClose + L"$2");
        text = property.Replace(text, std::wstring{kRedOpen} + L"$1" + kRedClose + L"$2" +
                                          kBlueOpen + L"$3" + kBlueClose + L"$4");
        block.SetText(MarkersToTags(text, eStyleContent));
        break;
      }
      default:
        break;
    }
  });
}

namespace {

void ColorCodeScript(TextBlock& block, std::wstring_view carry, bool vb) {
  // The pattern string is built once, but the RegExp here is constructed on every call.
  const RegExp keywords(vb ? VBScriptKeywordPattern() : JScriptKeywordPattern(), true, vb);
  std::wstring text =
      keywords.Replace(block.Text(), std::wstring(L"$1") + kBlueOpen + L"$2" + kBlueClose);
  std::wstring next_carry(carry);
  // Comments and strings are coloured after the keywords, so they can take in keyword markers and
  // drop them.
  text = ColorCoder::ColorCodeComments(text, vb, next_carry);
  // The script table renders keyword blue as blue plus bold.
  text = ToTags(text, Scheme::kScript);
  if (vb) {
    // The delimiters are wrapped after the markers have become tags, so the highlight tags are not
    // affected by ToTags.
    text = Replace(text, L"<%", HighlightOpen() + L"<%" + HighlightClose());
    text = Replace(text, L"%>", HighlightOpen() + L"%>" + HighlightClose());
  }
  block.SetText(std::move(text));
  block.SetColorCarry(std::move(next_carry));
}

}  // namespace

void ColorCoder::ColorCodeVBScript(TextBlock& block, std::wstring_view carry) {
  WithErrorContext(L"TextBlock::ColorCodeVBScript::", [&] { ColorCodeScript(block, carry, true); });
}

void ColorCoder::ColorCodeJScript(TextBlock& block, std::wstring_view carry) {
  WithErrorContext(L"TextBlock::ColorCodeJScript::", [&] { ColorCodeScript(block, carry, false); });
}

std::wstring ColorCoder::ColorCodeComments(std::wstring_view text, bool is_vbscript,
                                           std::wstring& carry) {
  // The failure text names the position of the token being handled.
  std::wstring detail;
  // ColourComments keeps `detail` up to date with the current token position, so an error raised
  // there reports where it happened.
  return WithErrorContextDetail(L"TextBlock::ColorCodeComments::", detail,
                                [&] { return ColourComments(text, is_vbscript, carry, detail); });
}

std::wstring ColorCoder::ColorCodeHTMLAttributes(std::wstring_view text, std::wstring& carry) {
  // The CDATA pass runs on the attribute scan's output. Its end search therefore also accepts a
  // ">" that an earlier pass has already wrapped in blue.
  return WithErrorContext(L"TextBlock::ColorCodeHTMLAttributes::",
                          [&] { return ColourCDATA(ColourAttributes(text, carry)); });
}

std::wstring ColorCoder::MarkersToTags(std::wstring_view text, int32_t block_type) {
  // HTML comments use the comment table and script blocks use the script table. Every other kind,
  // including style and script tags, uses the markup table.
  switch (block_type) {
    case eHTMLComment:
      return ToTags(text, Scheme::kComment);
    case eServerScript:
    case eScriptContent:
      return ToTags(text, Scheme::kScript);
    default:
      return ToTags(text, Scheme::kMarkup);
  }
}

}  // namespace quillet
