#!/bin/sh
# Installed as /usr/bin/lbsys and /usr/bin/lbsys-opac: starts the program of the same name. The
# programs live with their read-me files in /usr/lib/lbsys; their data go to the user's own data
# folder (or LBSYS_HOME).
exec /usr/lib/lbsys/"$(basename "$0")" "$@"
