// The overview pictures of the site flow: one per folder of the site (its pages, the edges
// between them, and those to other folders, each other folder drawn as one node) and one of
// the whole site while it is small enough to be read.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/output/flow_picture.h"

namespace quillet {

class SiteFlow;

// The whole site is drawn on one picture only while it has at most this many pages.
inline constexpr size_t kSiteOverviewMostPages = 300;

// An overview is drawn only while it has at most this many nodes and edges: beyond them the
// picture can no longer be read, and laying it out takes seconds or more.
inline constexpr size_t kOverviewMostNodes = 40;
inline constexpr size_t kOverviewMostEdges = 120;

// An overview wider than this many pixels left to right is drawn top to bottom when that is
// narrower, so that it fits a topic's width.
inline constexpr int kOverviewWidest = 760;

// Whether `picture` stays within those bounds.
bool OverviewFits(const FlowPicture& picture);

// The folder of the page named `name`, in the page Name's form ("admin!reports" for
// "admin!reports!daily.asp", "" for a page at the site's root).
std::wstring PageFolder(std::wstring_view name);

// A folder as the overviews show it: "/admin/reports/", "/" for the root.
std::wstring FolderCaption(std::wstring_view folder);

// The topic stems of the overviews ("_siteflow!admin!reports", "_siteflow_root" for the root
// folder, "_siteflow_all" for the whole site): their topic files come from TopicFileName
// and their pictures from PictureFileName(stem + "_flow"). A folder is one overview however
// its pages spell it: its stem is in lower case.
std::wstring FolderOverviewStem(std::wstring_view folder);
std::wstring SiteOverviewStem();

// The overview of `folder`: every page of `pages` (page Names) in it, linked to its topic;
// the edges among them and between them and the project's other pages, where each other
// folder is one node linked to that folder's overview. The same kind of edge between the
// same two nodes is drawn once; includes and targets outside the project are left out.
// Pages and edges are described in the order of their names, whatever the order of `pages`
// and of the flow's edges, so that the same site gives the same picture.
FlowPicture FolderFlowPicture(const SiteFlow& flow, const std::vector<std::wstring>& pages,
                              std::wstring_view folder);

// Every page of `pages`, grouped by folder, with every edge between them.
FlowPicture SiteFlowPicture(const SiteFlow& flow, const std::vector<std::wstring>& pages);

}  // namespace quillet
