#!/bin/sh
# Stands in for ssh where GNU parallel's --ssh names it: takes ssh's options and the host, and
# runs the command here, through a shell as sshd would. For trying the --sshlogin recipe of
# docs/analyse.md on one machine.
while [ $# -gt 0 ]; do
    case $1 in
    -[bcDEeFIiJLlmOopQRSWw]) shift 2 ;; # an option with a value
    --) shift; break ;;
    -*) shift ;;
    *) shift; break ;; # the host
    esac
done
[ "${1:-}" = "--" ] && shift
exec sh -c "$*"
