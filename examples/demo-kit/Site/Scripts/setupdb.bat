#!/bin/sh
# Velmora Sorn: prepares the databases after setup. Setup passes the source
# folder, the destination folder, the SQL login and password, then "full".
# This demo only records what it was given in batches.log beside itself;
# the password is recorded by its length alone.
here=$(dirname "$0")
password_length=$(printf '%s' "$4" | wc -c | tr -d ' ')
{
  echo "setupdb.bat on SORNSERVER"
  echo "  source folder: $1"
  echo "  destination:   $2"
  echo "  login:         $3"
  echo "  password:      $password_length characters"
  echo "  mode:          $5"
} >> "$here/batches.log"
