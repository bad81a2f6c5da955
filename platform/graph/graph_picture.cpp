#include "platform/graph/graph_picture.h"

#include <cairo.h>
#include <graphviz/cgraph.h>
#include <graphviz/gvc.h>
#include <graphviz/gvplugin.h>
#include <graphviz/gvplugin_device.h>

#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <regex>
#include <set>

#include "platform/error/error.h"
#include "platform/graph/png_encoder.h"
#include "platform/text/text.h"

namespace quillet {
namespace {

constexpr int kGraphErrorNumber = 5;

// Graphviz keeps global state (its error channel, the loaded plugins): one context for the
// process, used by one drawing at a time.
std::mutex& DrawingLock() {
  static std::mutex lock;
  return lock;
}

// Graphviz's messages of the current drawing, collected instead of printed.
std::string& Messages() {
  static std::string messages;
  return messages;
}

int CollectMessage(char* text) {
  Messages() += text;
  return 0;
}

// The PNG bytes of the drawing under way. Graphviz's cairo renderer draws the picture onto
// an image surface; the device below takes its pixels and encodes them itself (Graphviz's
// own PNG output writes them with a slow general-purpose setting).
std::string& EncodedPicture() {
  static std::string bytes;
  return bytes;
}

// The surface the device hands the next drawing, in pixels: at least the size of the page
// Graphviz works out for it. Graphviz sizes the page only after the device has started, so
// DrawGraph works the size out from the layout beforehand; 0 lets Graphviz make the surface.
struct SurfaceSize {
  int width = 0;
  int height = 0;
};

SurfaceSize& NextSurface() {
  static SurfaceSize size;
  return size;
}

// Set when a drawing's page came out larger than the surface the device made for it.
bool& SurfaceTooSmall() {
  static bool too_small = false;
  return too_small;
}

// Graphviz's cairo renderer draws onto the context the job holds when it has one (and frees
// it after the drawing as its own). The device makes one whose lines and shapes are drawn
// without smoothing: smoothed curves were over a third of a picture's bytes and much of its
// drawing time, in shades of every colour. Text keeps its smoothing (its own font options).
void StartSurface(GVJ_t* job) {
  const SurfaceSize size = NextSurface();
  if (job->context != nullptr || size.width <= 0 || size.height <= 0) return;
  cairo_surface_t* surface =
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size.width, size.height);
  cairo_t* drawing = cairo_create(surface);
  cairo_surface_destroy(surface);
  if (cairo_status(drawing) != CAIRO_STATUS_SUCCESS) {
    cairo_destroy(drawing);
    return;
  }
  cairo_set_antialias(drawing, CAIRO_ANTIALIAS_NONE);
  job->context = drawing;
}

void EncodeSurface(GVJ_t* job) {
  std::string& bytes = EncodedPicture();
  auto* drawing = static_cast<cairo_t*>(job->context);
  // Graphviz may hand over the finished page more than once; the first time counts.
  if (drawing == nullptr || !bytes.empty()) return;
  cairo_surface_t* surface = cairo_get_target(drawing);
  if (cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE ||
      cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32) {
    return;
  }
  // The page drawn is the top left of a surface the device made with room to spare.
  const int width = cairo_image_surface_get_width(surface);
  const int height = cairo_image_surface_get_height(surface);
  const int page_width = static_cast<int>(job->width);
  const int page_height = static_cast<int>(job->height);
  if (page_width > width || page_height > height) {
    SurfaceTooSmall() = true;
    return;
  }
  cairo_surface_flush(surface);
  bytes = EncodePng({cairo_image_surface_get_data(surface), page_width, page_height,
                     cairo_image_surface_get_stride(surface)});
}

constexpr const char* kPictureFormat = "quillet_png";

gvdevice_engine_t kPictureDevice = {StartSurface, EncodeSurface, nullptr};
// As Graphviz's own PNG device: binary, true colour, no margin, 96 pixels an inch.
gvdevice_features_t kPictureFeatures = {
    GVDEVICE_BINARY_FORMAT | GVDEVICE_DOES_TRUECOLOR, {0., 0.}, {0., 0.}, {96., 96.}};
gvplugin_installed_t kPictureDevices[] = {
    {0, "quillet_png:cairo", 10, &kPictureDevice, &kPictureFeatures},
    {0, nullptr, 0, nullptr, nullptr}};
gvplugin_api_t kPictureApis[] = {{API_device, kPictureDevices}, {static_cast<api_t>(0), nullptr}};
char kPicturePackage[] = "quillet";
gvplugin_library_t kPictureLibrary = {kPicturePackage, kPictureApis};

class Context {
 public:
  Context() : gvc_(gvContext()) {
    if (gvc_ != nullptr) gvAddLibrary(gvc_, &kPictureLibrary);
  }
  ~Context() {
    if (gvc_ != nullptr) gvFreeContext(gvc_);
  }
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;
  GVC_t* get() const { return gvc_; }

 private:
  GVC_t* gvc_;
};

GVC_t* SharedContext() {
  static Context context;
  return context.get();
}

[[noreturn]] void Fail(const std::string& what) {
  std::string text = what;
  if (!Messages().empty()) text += ": " + Messages();
  while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
    text.pop_back();
  throw EngineError(kGraphErrorNumber, L"GraphPicture", FromUtf8(text));
}

// Graphviz reads escapes ("\N", "\n", "\l") in labels; a backslash of the text is doubled so
// the text shows as it is.
std::string PlainLabel(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '\\') out += '\\';
    out += c;
  }
  return out;
}

// A text as it stands in a label of Graphviz's HTML-like markup: the markup's four special
// characters as entities. Graphviz reads no backslash escapes there, so a backslash stays.
// Characters the markup cannot hold at all (controls other than tab, line feed and carriage
// return) are shown as spaces.
std::string MarkupText(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        const auto byte = static_cast<unsigned char>(c);
        out += byte < 0x20 && c != '\t' && c != '\n' && c != '\r' ? ' ' : c;
    }
  }
  return out;
}

bool IsLabel(const std::string& name) {
  return name == "label" || name == "xlabel" || name == "headlabel" || name == "taillabel";
}

void Set(void* object, const std::string& name, const std::string& value) {
  std::string key = name;
  std::string text = IsLabel(name) ? PlainLabel(value) : value;
  std::string empty;
  agsafeset(object, key.data(), text.data(), empty.data());
}

void SetAll(void* object, const GraphLook& look) {
  for (const auto& [name, value] : look)
    Set(object, name, value);
}

void SetDefaults(Agraph_t* graph, int kind, const GraphLook& look) {
  for (const auto& [name, value] : look) {
    std::string key = name;
    std::string text = IsLabel(name) ? PlainLabel(value) : value;
    agattr(graph, kind, key.data(), text.data());
  }
}

// Graphviz's own numbering of a graph's objects makes a named object's number the address of
// its name's copy, and the layout takes a graph's groups and ranks in the order of their
// numbers: the same description was laid out differently whenever the heap differed. Here
// every object is numbered as it is made (odd numbers, as Graphviz numbers the unnamed) and
// Graphviz's name table keeps the names, so groups and ranks are taken as they were made.
struct Numbering {
  IDTYPE next = 1;
};

void* OpenNumbering(Agraph_t*, Agdisc_t*) {
  return new Numbering;
}

long MapNumber(void* state, int, char* name, IDTYPE* id, int create) {
  // Declining a name makes Graphviz number it as an unnamed object and remember the name.
  if (name != nullptr || create == 0) return 0;
  auto* numbering = static_cast<Numbering*>(state);
  *id = numbering->next;
  numbering->next += 2;
  return 1;
}

long AllocNumber(void*, int, IDTYPE) {
  return 0;  // no object asks for a number of its own choosing
}

void FreeNumber(void*, int, IDTYPE) {}

char* PrintNumber(void*, int, IDTYPE) {
  return nullptr;  // names come from Graphviz's name table
}

void CloseNumbering(void* state) {
  delete static_cast<Numbering*>(state);
}

void RegisterNumber(void*, int, void*) {}

Agiddisc_t kNumbering = {OpenNumbering, MapNumber,      AllocNumber,   FreeNumber,
                         PrintNumber,   CloseNumbering, RegisterNumber};
Agdisc_t kDiscipline = {&AgMemDisc, &kNumbering, &AgIoDisc};

struct GraphCloser {
  void operator()(Agraph_t* graph) const { agclose(graph); }
};

// A graph attribute's value, "" when the graph has none.
std::string GraphAttribute(Agraph_t* graph, const char* name) {
  std::string key = name;
  const char* value = agget(graph, key.data());
  return value == nullptr ? std::string() : std::string(value);
}

class Layout {
 public:
  Layout(GVC_t* gvc, Agraph_t* graph) : gvc_(gvc), graph_(graph) {
    if (gvLayout(gvc_, graph_, "dot") != 0) Fail("The graph could not be laid out");
  }
  ~Layout() { gvFreeLayout(gvc_, graph_); }
  Layout(const Layout&) = delete;
  Layout& operator=(const Layout&) = delete;

  // The drawing's width in pixels (96 an inch, the picture's 4-point margins included).
  double Width() const {
    const boxf box = GD_bb(graph_);
    return (box.UR.x - box.LL.x + 8) * 96 / 72;
  }

  // The picture's PNG bytes, drawn by cairo onto the surface StartSurface makes and encoded
  // by EncodeSurface. The surface is the layout's size (with the picture's 4-point margins)
  // at 96 pixels an inch and a few pixels to spare; a page that comes out larger all the
  // same (a description setting its own margins or resolution) is drawn again on a surface
  // of Graphviz's own making.
  std::string RenderPng() {
    const boxf box = GD_bb(graph_);
    const auto pixels = [](double points) {
      return static_cast<int>(std::ceil((points + 8) * 96 / 72)) + 2;
    };
    NextSurface() = {pixels(box.UR.x - box.LL.x), pixels(box.UR.y - box.LL.y)};
    std::string png = RenderOnSurface();
    if (SurfaceTooSmall()) {
      NextSurface() = {};
      png = RenderOnSurface();
    }
    NextSurface() = {};
    if (png.empty()) Fail("The graph could not be drawn as PNG");
    return png;
  }

  std::string RenderOnSurface() {
    EncodedPicture().clear();
    SurfaceTooSmall() = false;
    const std::string rest = Render(kPictureFormat);
    std::string png;
    png.swap(EncodedPicture());
    return rest.empty() ? png : std::string();
  }

  std::string Render(const char* format) {
    char* data = nullptr;
    unsigned int length = 0;
    if (gvRenderData(gvc_, graph_, format, &data, &length) != 0 || data == nullptr) {
      if (data != nullptr) gvFreeRenderData(data);
      Fail(std::string("The graph could not be drawn as ") + format);
    }
    std::string bytes(data, length);
    gvFreeRenderData(data);
    return bytes;
  }

 private:
  GVC_t* gvc_;
  Agraph_t* graph_;
};

// The areas of a client-side image map as Graphviz writes it; each clickable node carries
// its index as its URL ("n12").
std::vector<GraphArea> ReadAreas(const std::string& map, const std::vector<std::string>& ids) {
  static const std::regex area_pattern("<area\\s([^>]*)>");
  static const std::regex shape_pattern("shape=\"([a-z]+)\"");
  static const std::regex href_pattern("href=\"n([0-9]+)\"");
  static const std::regex coords_pattern("coords=\"([0-9,. -]+)\"");
  std::vector<GraphArea> areas;
  for (std::sregex_iterator it(map.begin(), map.end(), area_pattern), end; it != end; ++it) {
    const std::string attributes = (*it)[1].str();
    std::smatch shape;
    std::smatch href;
    std::smatch coords;
    if (!std::regex_search(attributes, shape, shape_pattern) ||
        !std::regex_search(attributes, href, href_pattern) ||
        !std::regex_search(attributes, coords, coords_pattern)) {
      continue;
    }
    const size_t index = std::stoul(href[1].str());
    if (index >= ids.size()) continue;
    areas.push_back({ids[index], shape[1].str(), coords[1].str()});
  }
  return areas;
}

}  // namespace

GraphPicture DrawGraph(const GraphDescription& description) {
  std::lock_guard<std::mutex> hold(DrawingLock());
  Messages().clear();
  agseterr(AGERR);
  agseterrf(CollectMessage);
  GVC_t* gvc = SharedContext();
  if (gvc == nullptr) Fail("Graphviz could not be started");

  std::string name = "g";
  std::unique_ptr<Agraph_t, GraphCloser> graph(agopen(name.data(), Agdirected, &kDiscipline));
  if (!graph) Fail("The graph could not be made");
  Agraph_t* g = graph.get();
  SetDefaults(g, AGRAPH, description.graph_look);
  SetDefaults(g, AGNODE, description.node_look);
  SetDefaults(g, AGEDGE, description.edge_look);

  std::vector<Agraph_t*> groups;
  for (size_t i = 0; i < description.groups.size(); ++i) {
    std::string group_name = "cluster_" + std::to_string(i);
    Agraph_t* group = agsubg(g, group_name.data(), 1);
    SetAll(group, description.groups[i].look);
    Set(group, "label", description.groups[i].label);
    groups.push_back(group);
  }

  std::map<std::string, Agnode_t*> nodes;
  std::set<std::string> grouped_nodes;
  std::vector<std::string> clickable_ids;
  for (const GraphNode& node : description.nodes) {
    if (nodes.count(node.id) != 0) continue;
    std::string node_name = "n" + std::to_string(nodes.size());
    const bool grouped = node.group >= 0 && static_cast<size_t>(node.group) < groups.size();
    Agraph_t* owner = grouped ? groups[static_cast<size_t>(node.group)] : g;
    Agnode_t* made = agnode(owner, node_name.data(), 1);
    SetAll(made, node.look);
    if (!node.rows.empty()) {
      // A table of one cell a line; a clickable line's cell carries its index as its URL,
      // and Graphviz's image map has an area per such cell.
      std::string table =
          "<table border=\"0\" cellborder=\"0\" cellspacing=\"0\" cellpadding=\"1\">";
      for (const GraphRow& row : node.rows) {
        table += "<tr><td align=\"left\"";
        if (row.clickable) {
          table += " href=\"n" + std::to_string(clickable_ids.size()) + "\"";
          clickable_ids.push_back(row.id);
        }
        table += ">" + MarkupText(row.label) + "</td></tr>";
      }
      table += "</table>";
      char* markup = agstrdup_html(g, table.data());
      std::string key = "label";
      std::string empty;
      agsafeset(made, key.data(), markup, empty.data());
      agstrfree(g, markup);
    } else {
      Set(made, "label", node.label);
    }
    if (node.clickable && node.rows.empty()) {
      Set(made, "URL", "n" + std::to_string(clickable_ids.size()));
      clickable_ids.push_back(node.id);
    }
    nodes.emplace(node.id, made);
    if (grouped) grouped_nodes.insert(node.id);
  }

  for (const GraphEdge& edge : description.edges) {
    const auto from = nodes.find(edge.from);
    const auto to = nodes.find(edge.to);
    if (from == nodes.end() || to == nodes.end()) continue;
    Agedge_t* made = agedge(g, from->second, to->second, nullptr, 1);
    SetAll(made, edge.look);
  }

  for (size_t i = 0; i < description.same_rank.size(); ++i) {
    std::string rank_name = "rank_" + std::to_string(i);
    Agraph_t* rank = agsubg(g, rank_name.data(), 1);
    Set(rank, "rank", "same");
    for (const std::string& id : description.same_rank[i]) {
      // The layout cannot hold a node both to a group and to a rank of its own.
      const auto found = nodes.find(id);
      if (found != nodes.end() && grouped_nodes.count(id) == 0) agsubnode(rank, found->second, 1);
    }
  }

  auto layout = std::make_unique<Layout>(gvc, g);
  if (description.widest > 0 && layout->Width() > description.widest &&
      GraphAttribute(g, "rankdir") == "LR") {
    const double across = layout->Width();
    layout.reset();
    Set(g, "rankdir", "TB");
    layout = std::make_unique<Layout>(gvc, g);
    if (layout->Width() > across) {
      layout.reset();
      Set(g, "rankdir", "LR");
      layout = std::make_unique<Layout>(gvc, g);
    }
  }
  GraphPicture picture;
  picture.png = layout->RenderPng();
  picture.areas = ReadAreas(layout->Render("cmapx"), clickable_ids);
  return picture;
}

}  // namespace quillet
