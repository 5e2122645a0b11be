#!/bin/sh
# The program lives with its read-me files in /usr/lib/lbsys; its data go to the user's own
# data folder (or LBSYS_HOME).
exec /usr/lib/lbsys/lbsys "$@"
