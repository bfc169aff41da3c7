#!/bin/sh
# Velmora Sorn: tidies up after setup. This demo only records that it ran,
# and with how many arguments, in batches.log beside itself.
here=$(dirname "$0")
printf '%s\n' "cleanup.bat on SORNSERVER with $# arguments" >> "$here/batches.log"
