#!/bin/sh
# What the benchmarks need beyond the build (scripts/install-deps.sh): the real photographs of
# Debian's opencv-doc examples, which tracker_bench reads from /usr/share/doc/opencv-doc/examples/data.
# Run as root. The tests do not need it.
set -eu
DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends opencv-doc
