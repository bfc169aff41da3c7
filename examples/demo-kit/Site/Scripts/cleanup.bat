#!/bin/sh
# Velmora Sorn: tidies up after setup. This demo only records that it ran,
# and with which arguments, in batches.log beside itself.
here=$(dirname "$0")
echo "cleanup.bat on SORNSERVER with $# arguments" >> "$here/batches.log"
