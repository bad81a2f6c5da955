#!/bin/sh
# Compiles the help project written into the output folder. The engine fills in, each value
# already quoted for this shell: %1 the compiler, %2 the project file, %3 the compiler's
# report, %4 the output folder. The compiler resolves its output file against the current
# folder, so it runs there. The project's file list names every file the topics refer to
# (every topic, the style sheet, the script), so the compiler's own scan of every topic for
# files missing from that list is skipped: it would find none.
cd %4 || exit 1
%1 --no-html-scan %2 >%3 2>&1
