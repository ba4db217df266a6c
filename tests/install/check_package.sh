#!/bin/sh
# Builds the Debian package into a scratch folder and runs lintian, Debian's package checker, on
# it: no error and no warning may remain (the few accepted tags are overridden in dist/, each with
# its reason).
#   check_package.sh BUILD_DIR SOURCE_DIR
set -eu
build=$1
source=$2
scratch=$(mktemp -d "${TMPDIR:-/tmp}/velmora-package.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

deb=$(sh "$source/dist/make-deb.sh" "$build" "$scratch") || {
    echo "package check: make-deb.sh failed" >&2
    exit 1
}
# Every tag is shown (also information and pedantic ones, for the log); errors and warnings fail.
lintian --fail-on error,warning --display-info --tag-display-limit 0 "$deb"
echo "package check: lintian accepts $(basename "$deb")"
