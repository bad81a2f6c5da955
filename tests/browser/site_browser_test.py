#!/usr/bin/env python3
"""Checks the browsable site in a real browser (headless Chromium, no display needed).

Documents the demo site with the real console into a temporary folder, then loads its
index.html in Chromium (--dump-dom: the page as its scripts left it) and checks that the
contents tree holds every entry of the contents file in the same order, that every link of
the tree and of three page topics names an existing file (letter case counts), and that the
search finds a form element's page. With --screenshots FOLDER it also saves pictures of
index.html and of a page topic there.

usage: site_browser_test.py --console BIN --regsvr BIN --engine LIB --source DIR
                            [--screenshots FOLDER]
Exits 77 (skipped) when Chromium is not installed.
"""

import argparse
import html.parser
import os
import shutil
import subprocess
import sys
import tempfile
import urllib.parse

SKIP = 77


def find_browser():
    for name in ("chromium", "chromium-browser"):
        path = shutil.which(name)
        if path:
            return path
    return None


class Links(html.parser.HTMLParser):
    """The href and src values of a page, and the tree links (inside #contents) with their text."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.targets = []
        self.tree = []  # (text, href)
        self.results = []  # (text, href) of the search results
        self._section = None
        self._depth = 0
        self._link = None

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        if tag in ("div", "ul") and attrs.get("id") in ("contents", "results"):
            self._section = attrs["id"]
            self._depth = 0
        if self._section and tag in ("div", "ul"):
            self._depth += 1
        for name in ("href", "src"):
            if attrs.get(name):
                self.targets.append(attrs[name])
        if tag == "a" and self._section and attrs.get("href") is not None:
            self._link = [attrs["href"], ""]

    def handle_endtag(self, tag):
        if tag == "a" and self._link is not None:
            entry = (self._link[1], self._link[0])
            (self.tree if self._section == "contents" else self.results).append(entry)
            self._link = None
        if self._section and tag in ("div", "ul"):
            self._depth -= 1
            if self._depth == 0:
                self._section = None

    def handle_data(self, data):
        if self._link is not None:
            self._link[1] += data


class Sitemap(html.parser.HTMLParser):
    """The (Name, Local) entries of a contents file, in order."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.entries = []
        self._current = None

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        if tag == "object" and attrs.get("type") == "text/sitemap":
            self._current = {}
        elif tag == "param" and self._current is not None:
            self._current[attrs.get("name", "").lower()] = attrs.get("value", "")

    def handle_endtag(self, tag):
        if tag == "object" and self._current is not None:
            if "name" in self._current and "local" in self._current:
                self.entries.append((self._current["name"], self._current["local"]))
            self._current = None


def browser_command(browser, profile, *arguments):
    command = [browser, "--headless", "--disable-gpu", "--no-first-run",
               "--allow-file-access-from-files", "--user-data-dir=" + profile]
    if os.geteuid() == 0:
        command.append("--no-sandbox")
    return command + list(arguments)


def dump_dom(browser, profile, url):
    result = subprocess.run(browser_command(browser, profile, "--dump-dom", url),
                            capture_output=True, text=True, timeout=120, check=True)
    return result.stdout


def file_of(folder, href):
    """The file a relative link names, or None for a link that leaves the folder's files."""
    parsed = urllib.parse.urlsplit(href)
    if parsed.scheme or parsed.netloc or not parsed.path:
        return None
    return os.path.join(folder, urllib.parse.unquote(parsed.path))


def run_demo(args, work):
    registry = os.path.join(work, "registry")
    os.makedirs(registry)
    env = dict(os.environ, QUILLET_REGISTRY_DIR=registry, XDG_STATE_HOME=os.path.join(work, "state"))
    subprocess.run([args.regsvr, args.engine], env=env, check=True, capture_output=True)
    chmcmd = shutil.which("chmcmd")
    if chmcmd:
        subprocess.run([args.regsvr, "--set", "Software\\Microsoft\\HTML Help Workshop",
                        "InstallDir", os.path.dirname(chmcmd)],
                       env=env, check=True, capture_output=True)
    else:
        # No help compiler: a stand-in that the run finds, so that the topics are written.
        fake = os.path.join(work, "hhw")
        os.makedirs(fake)
        with open(os.path.join(fake, "chmcmd"), "w") as f:
            f.write("#!/bin/sh\nexit 0\n")
        os.chmod(os.path.join(fake, "chmcmd"), 0o755)
        subprocess.run([args.regsvr, "--set", "Software\\Microsoft\\HTML Help Workshop",
                        "InstallDir", fake], env=env, check=True, capture_output=True)
    out = os.path.join(work, "out")
    os.makedirs(out)
    project = os.path.join(args.source, "examples", "demo", "site", "demo.Quillet")
    subprocess.run([args.console, "/F:" + project, "/O:" + os.path.join(out, "Demo.chm")],
                   env=env, check=True, capture_output=True)
    return out


def main():
    parser = argparse.ArgumentParser()
    for name in ("--console", "--regsvr", "--engine", "--source"):
        parser.add_argument(name, required=True)
    parser.add_argument("--screenshots")
    args = parser.parse_args()
    browser = find_browser()
    if not browser:
        print("Chromium is not installed")
        return SKIP

    failures = []
    with tempfile.TemporaryDirectory() as work:
        out = run_demo(args, work)
        profile = os.path.join(work, "profile")
        index_url = "file://" + urllib.parse.quote(os.path.join(out, "index.html"))

        # The tree holds every contents entry, in the contents file's order.
        with open(os.path.join(out, "Demo.hhc"), encoding="cp1252") as f:
            sitemap = Sitemap()
            sitemap.feed(f.read())
        page = Links()
        page.feed(dump_dom(browser, profile, index_url))
        tree = [(text, urllib.parse.unquote(href)) for text, href in page.tree]
        if tree != sitemap.entries:
            failures.append("the tree differs from the contents file:\n  tree: %r\n  hhc:  %r"
                            % (tree[:5], sitemap.entries[:5]))
        if len(tree) < 10:
            failures.append("the tree holds only %d entries" % len(tree))

        # Every tree link and every link of three page topics names an existing file.
        for text, href in page.tree:
            target = file_of(out, href)
            if target is None or not os.path.isfile(target):
                failures.append("tree link %r (%s) names no file" % (href, text))
        topics = [href for _, href in page.tree if href.endswith(".asp.html")][:3]
        if len(topics) < 3:
            failures.append("fewer than three page topics in the tree")
        for topic in topics:
            links = Links()
            with open(file_of(out, topic), encoding="utf-8") as f:
                links.feed(f.read())
            for href in links.targets:
                target = file_of(out, href)
                if target is not None and not os.path.exists(target):
                    failures.append("%s links %r, which names no file" % (topic, href))

        # The search finds the page of a form element.
        results = Links()
        results.feed(dump_dom(browser, profile, index_url + "?q=txtPassword"))
        found = [urllib.parse.unquote(href) for text, href in results.results
                 if text == "txtPassword"]
        if "login.asp.html" not in found:
            failures.append("searching txtPassword found %r" % (results.results,))

        if args.screenshots:
            os.makedirs(args.screenshots, exist_ok=True)
            for name, url in (("index.png", index_url + "#login.asp.html"),
                              ("search.png", index_url + "?q=user"),
                              ("topic.png", "file://" + urllib.parse.quote(
                                  os.path.join(out, "login.asp.html")))):
                subprocess.run(browser_command(
                    browser, profile, "--window-size=1280,800", "--hide-scrollbars",
                    "--screenshot=" + os.path.join(args.screenshots, name), url),
                    capture_output=True, timeout=120, check=True)

    for failure in failures:
        print("FAILED: " + failure)
    if not failures:
        print("index.html: %d tree entries, all links found, search works" % len(tree))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
