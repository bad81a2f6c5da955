// What the rest of a run needs of a page's found items once the page's own topic is made:
// the project pages it links to (for their calling pages), where its links lead (for the site
// flow) and the form and procedure names the browsable site's search finds it by. Gathering
// them lets the found items go while the other pages are analysed.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/output/site_flow.h"

namespace quillet {

class PageKeys;
class WebPage;

struct PageLinks {
  // The lower-case keys of the project pages the page's links, forms, frames, areas,
  // redirections and client windows lead to, once per place, in that order.
  std::vector<std::wstring> linked_pages;
  // Where its found items lead, when read (`flow_read`).
  bool flow_read = false;
  std::vector<FlowLead> flow_leads;
  // Its forms with the names of their elements as shown, and its procedures' names.
  struct Form {
    std::wstring name;
    std::vector<std::wstring> elements;
  };
  std::vector<Form> forms;
  std::vector<std::wstring> procedures;
};

// The links of `page`: gathered from its found items (against `known_pages`, as the page
// topics resolve them) and kept with the page the first time, and read again only for the
// flow leads when `flow` asks for them and they were not read.
const PageLinks& GatherPageLinks(WebPage& page, const std::shared_ptr<const PageKeys>& known_pages,
                                 bool flow);

}  // namespace quillet
