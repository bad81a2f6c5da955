#!/bin/sh
# Lets every user of the machine read and replace the compiled help file given as the only
# argument.
[ -n "$1" ] && [ -f "$1" ] || exit 1
chmod a+rw -- "$1"
