// How the pages of the analysed site lead to each other: one edge per link, image-map area,
// form (with its method), redirection, frame, opened window and include of every page, read
// from what the page scans found. The site's pictures are drawn from it.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace quillet {

class PageKeys;
class Files;
class WebPage;
class WebPages;

enum class FlowKind {
  kLink,      // an anchor
  kArea,      // an area of an image map
  kForm,      // a form's action, with its method
  kRedirect,  // Response.Redirect and friends
  kFrame,     // a frame or inline frame
  kWindow,    // a window opened or a location change of the client script
  kDialog,    // a dialog opened by the client script
  kInclude,   // a server-side include
};
constexpr size_t kFlowKinds = 8;

// "link", "area", "form", "redirect", "frame", "window", "dialog", "include".
std::wstring_view FlowKindName(FlowKind kind);

struct FlowEdge {
  std::wstring from;  // the Name of the page the edge starts on
  // Where it leads: a project page's Name; an include's topic stem (IncludeLink); or, for
  // a target outside the project, the target as the page wrote it, except that a relative
  // one is the path it leads to from the site's root ("shop/default.asp" for "default.asp"
  // on shop/cart.asp).
  std::wstring to;
  FlowKind kind = FlowKind::kLink;
  std::wstring method;  // a form's method in upper case; "GET" when the form names none
  // `to` is a page of the project (for kInclude: an include with a topic of its own).
  bool inside = false;
  // How the page names an include ("/inc/header.inc"); empty for the other kinds.
  std::wstring reference;

  bool operator==(const FlowEdge&) const = default;
};

// Where one found item of a page leads, as far as the page alone tells: a project page by
// its key (`by_key`), which becomes an edge once the documented pages are known, or a target
// as FlowEdge's `to` with its `inside`.
struct FlowLead {
  FlowKind kind = FlowKind::kLink;
  std::wstring to;
  std::wstring method;  // as FlowEdge's
  bool by_key = false;
  bool inside = false;
};

// The leads of a page's found items and client script, resolved against `known_pages` as the
// page topics resolve them; reading resolves the items' actions.
std::vector<FlowLead> ReadFlowLeads(const WebPage& page,
                                    const std::shared_ptr<const PageKeys>& known_pages);

class SiteFlow {
 public:
  // Reads every page of `pages`: the leads of its found items (page_links.h: read from them
  // against `known_pages` where the page has not kept them), each project page among the
  // documented ones, and its direct includes through `project_files` (may be null: no include
  // edges). The same edge found twice on a page is kept once; items whose target is empty
  // are left out.
  static SiteFlow Read(const WebPages& pages, const std::shared_ptr<const PageKeys>& known_pages,
                       Files* project_files);

  const std::vector<FlowEdge>& Edges() const { return edges_; }
  void Add(FlowEdge edge);

  // The edges that start on, and that lead to, the page named `name` (ignoring case), in
  // the order they were found; an include is never the page an edge leads to.
  std::vector<const FlowEdge*> From(std::wstring_view name) const;
  std::vector<const FlowEdge*> To(std::wstring_view name) const;

 private:
  using Index = std::unordered_map<std::wstring, std::vector<size_t>>;
  std::vector<const FlowEdge*> Listed(const Index& index, std::wstring_view name) const;

  std::vector<FlowEdge> edges_;
  Index from_index_;  // by the lower-case Name of the page an edge starts on
  Index to_index_;    // by the lower-case Name of the project page an edge leads to
};

}  // namespace quillet
