#!/bin/sh
# Compiles the help project written into the output folder. The engine fills in, each value
# already quoted for this shell: %1 the compiler, %2 the project file, %3 the compiler's
# report, %4 the output folder. The compiler resolves its output file against the current
# folder, so it runs there.
cd %4 || exit 1
%1 %2 >%3 2>&1
