#!/bin/sh
# Velmora Sorn: prepares the databases after setup. Setup passes the source
# folder, the destination folder, the SQL login and password, then "full".
# This demo only records what it was given in batches.log beside itself;
# the password is recorded by its length alone.
here=$(dirname "$0")
password_length=$(printf '%s' "$4" | wc -c | tr -d ' ')
{
  printf '%s\n' "setupdb.bat on SORNSERVER"
  printf '  source folder: %s\n' "$1"
  printf '  destination:   %s\n' "$2"
  printf '  login:         %s\n' "$3"
  printf '  password:      %s characters\n' "$password_length"
  printf '  mode:          %s\n' "$5"
} >> "$here/batches.log"
