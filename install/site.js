// The browsable help: tabs, the contents tree that opens and closes, the current topic
// highlighted, and the search over the entries of site_search.js (quilletSearch).
(function () {
  "use strict";
  var topic = document.getElementById("topic");
  var panels = ["contents", "index", "search"];

  function show(name) {
    panels.forEach(function (p) {
      document.getElementById(p).hidden = p !== name;
    });
    document.querySelectorAll("#tabs button").forEach(function (b) {
      b.classList.toggle("current", b.getAttribute("data-panel") === name);
    });
    if (name === "search") document.getElementById("query").focus();
  }
  document.querySelectorAll("#tabs button").forEach(function (b) {
    b.addEventListener("click", function () { show(b.getAttribute("data-panel")); });
  });

  // Folders: the top level starts open, deeper levels closed.
  document.querySelectorAll("ul.tree li.folder").forEach(function (li) {
    if (li.parentNode.parentNode.id !== "contents") li.classList.add("closed");
  });
  document.getElementById("contents").addEventListener("click", function (e) {
    var t = e.target;
    if (t.classList.contains("toggle") && t.parentNode.classList.contains("folder")) {
      t.parentNode.classList.toggle("closed");
    }
  });

  // The file name a link or location names, without folder, query or fragment.
  function fileOf(href) {
    var name = String(href).split("#")[0].split("?")[0];
    return decodeURIComponent(name.substring(name.lastIndexOf("/") + 1));
  }

  // Marks the links to `file` in the contents and index, opening the folders above the first.
  function highlight(file) {
    document.querySelectorAll(".panel a.current").forEach(function (a) {
      a.classList.remove("current");
    });
    var first = null;
    document.querySelectorAll("#contents a, #index a").forEach(function (a) {
      if (fileOf(a.getAttribute("href")) === file) {
        a.classList.add("current");
        if (!first && a.closest("#contents")) first = a;
      }
    });
    for (var li = first && first.parentNode; li && li.id !== "contents"; li = li.parentNode) {
      if (li.classList && li.classList.contains("folder") && li !== first.parentNode) {
        li.classList.remove("closed");
      }
    }
    if (first && first.scrollIntoView && !document.getElementById("contents").hidden) {
      first.scrollIntoView({ block: "nearest" });
    }
  }

  function opened(href) {
    var file = fileOf(href);
    highlight(file);
    if (history.replaceState) history.replaceState(null, "", "#" + encodeURIComponent(file));
  }

  document.getElementById("side").addEventListener("click", function (e) {
    var a = e.target.closest && e.target.closest("a");
    if (a && a.getAttribute("target") === "topic") opened(a.getAttribute("href"));
  });
  // Links followed inside a topic: a browser that lets this page read the frame's location
  // (every one but those that give each file an origin of its own) keeps the tree in step.
  topic.addEventListener("load", function () {
    try {
      var href = topic.contentWindow.location.href;
      if (href && href !== "about:blank") opened(href);
    } catch (err) {
      // The frame's location is not readable here; the last clicked link stays marked.
    }
  });

  // index.html#topic.html opens that topic.
  if (location.hash.length > 1) {
    var wanted = decodeURIComponent(location.hash.substring(1));
    if (/^[^\/\\:]+$/.test(wanted)) {
      topic.src = encodeURIComponent(wanted);
      highlight(wanted);
    }
  } else {
    highlight(fileOf(topic.getAttribute("src")));
  }

  // Search: every word of the query must occur in the name, letter case ignored; names that
  // start with the query come first.
  var data = window.quilletSearch || { kinds: [], entries: [] };
  var query = document.getElementById("query");
  var results = document.getElementById("results");
  var count = document.getElementById("count");
  var limit = 200;

  function search() {
    var words = query.value.toLowerCase().split(/\s+/).filter(Boolean);
    results.textContent = "";
    if (!words.length) { count.textContent = ""; return; }
    var found = data.entries.filter(function (e) {
      var name = e[0].toLowerCase();
      return words.every(function (w) { return name.indexOf(w) >= 0; });
    });
    var q = words.join(" ");
    found.sort(function (a, b) {
      var pa = a[0].toLowerCase().indexOf(q) === 0 ? 0 : 1;
      var pb = b[0].toLowerCase().indexOf(q) === 0 ? 0 : 1;
      return pa - pb || a[0].localeCompare(b[0]);
    });
    count.textContent = found.length === 1 ? "1 match" : found.length + " matches";
    if (found.length > limit) count.textContent += " (first " + limit + " shown)";
    found.slice(0, limit).forEach(function (e) {
      var li = document.createElement("li");
      var a = document.createElement("a");
      a.href = e[2];
      a.target = "topic";
      a.textContent = e[0];
      var kind = document.createElement("span");
      kind.className = "kind";
      kind.textContent = " " + data.kinds[e[1]] + (data.kinds[e[1]] === "Page" ? "" : ", " + e[3]);
      li.appendChild(a);
      li.appendChild(kind);
      results.appendChild(li);
    });
  }
  query.addEventListener("input", search);

  // index.html?q=words opens the search with those words.
  var asked = /[?&]q=([^&]*)/.exec(location.search);
  if (asked) {
    query.value = decodeURIComponent(asked[1].replace(/\+/g, " "));
    show("search");
    search();
  }
})();
